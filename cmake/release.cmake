# The facts of a release that the desktop files, the Debian package and the
# page share: the application's id, the licence, the project's address, and
# the releases read from CHANGELOG.md, the one place where they are written.
# CHANGELOG.md follows keep-a-changelog: a release is a heading
# "## [VERSION] - YYYY-MM-DD", its changes are "- " items (continued on
# indented lines) under "### Added", "### Fixed" and the like.

# The reverse-DNS id: the desktop entry's and the AppStream entry's file
# names, the icons' name and the window's class, so that a desktop groups the
# running game with its launcher.
set(ZORVANO_APP_ID io.github.zorvano.Zorvano)
# The licence as SPDX names it (LICENSE holds its text).
set(ZORVANO_LICENSE MIT)
set(ZORVANO_COPYRIGHT "2026 The Zorvano developers")
set(ZORVANO_PROJECT_URL "https://github.com/zorvano/zorvano" CACHE STRING
  "The project's web address: the AppStream entry's and the package's homepage")

set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})

# Reads CHANGELOG.md into ZORVANO_RELEASES (the versions, newest first) and,
# for each version V, ZORVANO_RELEASE_<V>_DATE and ZORVANO_RELEASE_<V>_ITEMS,
# the count of its changes, each in ZORVANO_RELEASE_<V>_KIND_<n> ("Added") and
# ZORVANO_RELEASE_<V>_TEXT_<n> (one line, the Markdown's backticks dropped).
# Each change is a variable of its own, so that a semicolon in its text stays
# text.
function(zorvano_read_changelog)
  file(STRINGS ${changelog} lines ENCODING UTF-8)
  set(releases)
  set(version)
  set(kind)
  set(count 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^## \\[([^]]+)\\]( - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]))?[ \t]*$")
      set(version)
      if(NOT CMAKE_MATCH_1 STREQUAL "Unreleased")
        set(version ${CMAKE_MATCH_1})
        if(NOT CMAKE_MATCH_3)
          message(FATAL_ERROR "CHANGELOG.md: the release ${version} has no date (## [${version}] - YYYY-MM-DD)")
        endif()
        if(version IN_LIST releases)
          message(FATAL_ERROR "CHANGELOG.md: the release ${version} is there twice")
        endif()
        list(APPEND releases ${version})
        set(ZORVANO_RELEASE_${version}_DATE ${CMAKE_MATCH_3} PARENT_SCOPE)
        set(count 0)
        set(kind)
      endif()
    elseif(line MATCHES "^## ")
      message(FATAL_ERROR "CHANGELOG.md: a release heading that is not '## [VERSION] - YYYY-MM-DD': ${line}")
    elseif(NOT version)
      # The preamble, the unreleased changes and the links below.
    elseif(line MATCHES "^### (.+)$")
      set(kind ${CMAKE_MATCH_1})
    elseif(line MATCHES "^- (.+)$")
      if(NOT kind)
        message(FATAL_ERROR "CHANGELOG.md: a change of ${version} under no '### ' heading: ${line}")
      endif()
      math(EXPR count "${count} + 1")
      set(text_${version}_${count} "${CMAKE_MATCH_1}")
      set(ZORVANO_RELEASE_${version}_KIND_${count} ${kind} PARENT_SCOPE)
      set(ZORVANO_RELEASE_${version}_ITEMS ${count} PARENT_SCOPE)
    elseif(line MATCHES "^[ \t]+(.+)$" AND count GREATER 0)
      string(APPEND text_${version}_${count} " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^\\[")
      # The links of the versions end the releases.
      set(version)
    endif()
    if(version AND count GREATER 0)
      string(REPLACE "`" "" text "${text_${version}_${count}}")
      set(ZORVANO_RELEASE_${version}_TEXT_${count} "${text}" PARENT_SCOPE)
    endif()
  endforeach()
  set(ZORVANO_RELEASES ${releases} PARENT_SCOPE)
endfunction()

zorvano_read_changelog()
if(NOT PROJECT_VERSION IN_LIST ZORVANO_RELEASES)
  message(FATAL_ERROR "CHANGELOG.md has no release ${PROJECT_VERSION} (## [${PROJECT_VERSION}] - YYYY-MM-DD)")
endif()
foreach(version IN LISTS ZORVANO_RELEASES)
  if(NOT ZORVANO_RELEASE_${version}_ITEMS)
    message(FATAL_ERROR "CHANGELOG.md: the release ${version} lists no change")
  endif()
endforeach()
# The day this version was released, for the manual pages and AppStream.
set(ZORVANO_RELEASE_DATE ${ZORVANO_RELEASE_${PROJECT_VERSION}_DATE})

# Text made safe for XML.
function(zorvano_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The AppStream entry's <release> elements, newest first, each change listed
# under its kind.
function(zorvano_appstream_releases out)
  set(xml)
  foreach(version IN LISTS ZORVANO_RELEASES)
    string(APPEND xml "    <release version=\"${version}\" date=\"${ZORVANO_RELEASE_${version}_DATE}\">\n"
      "      <description>\n")
    set(open_kind)
    foreach(n RANGE 1 ${ZORVANO_RELEASE_${version}_ITEMS})
      set(kind ${ZORVANO_RELEASE_${version}_KIND_${n}})
      if(NOT kind STREQUAL open_kind)
        if(open_kind)
          string(APPEND xml "        </ul>\n")
        endif()
        zorvano_xml_escape("${kind}" heading)
        string(APPEND xml "        <p>${heading}:</p>\n        <ul>\n")
        set(open_kind ${kind})
      endif()
      zorvano_xml_escape("${ZORVANO_RELEASE_${version}_TEXT_${n}}" text)
      string(APPEND xml "          <li>${text}</li>\n")
    endforeach()
    string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
  endforeach()
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

# Text broken into lines of at most `width` characters: the first begins
# with `first`, the rest with `next`.
function(zorvano_wrap text width first next out)
  # A semicolon of the text would split the list of words: it travels
  # hidden as a placeholder.
  string(REPLACE ";" "@semicolon@" text "${text}")
  string(REGEX REPLACE "[ \t]+" ";" words "${text}")
  set(result)
  set(line "${first}")
  set(empty TRUE)
  foreach(word IN LISTS words)
    string(REPLACE "@semicolon@" ";" measured "${line} ${word}")
    string(LENGTH "${measured}" length)
    if(empty)
      string(APPEND line "${word}")
      set(empty FALSE)
    elseif(length GREATER width)
      string(APPEND result "${line}\n")
      set(line "${next}${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(REPLACE "@semicolon@" ";" result "${result}${line}\n")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The day of the week and the date as a Debian changelog writes them
# ("Thu, 24 Dec 2026 00:00:00 +0000") for a date YYYY-MM-DD.
function(zorvano_rfc2822_date date out)
  string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" matched "${date}")
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  # Sakamoto's method, 0 for Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${year} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Writes the Debian changelog of the package: one entry a release, its
# version given the Debian revision `revision`, each change an item.
function(zorvano_write_debian_changelog file package revision maintainer)
  set(text)
  foreach(version IN LISTS ZORVANO_RELEASES)
    string(APPEND text "${package} (${version}-${revision}) unstable; urgency=medium\n\n")
    foreach(n RANGE 1 ${ZORVANO_RELEASE_${version}_ITEMS})
      zorvano_wrap("${ZORVANO_RELEASE_${version}_KIND_${n}}: ${ZORVANO_RELEASE_${version}_TEXT_${n}}" 78
        "  * " "    " item)
      string(APPEND text "${item}")
    endforeach()
    zorvano_rfc2822_date(${ZORVANO_RELEASE_${version}_DATE} date)
    string(APPEND text "\n -- ${maintainer}  ${date}\n\n")
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()
