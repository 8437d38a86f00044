# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files of the Debian
# package, before it is made: Debian's policy keeps a game's programs in
# /usr/games, where an install into a prefix of the user's own keeps them in
# bin/, and a package's changelog of its own beside the copyright file. The
# programs also lose the sections that CPack's plain strip leaves (.comment,
# .note), as Debian's own packaging tools remove them.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(bin "${staged}/${CPACK_ZORVANO_BINDIR}")
if(NOT IS_DIRECTORY "${bin}")
  message(FATAL_ERROR "debian_layout.cmake: no programs staged in ${bin}")
endif()
file(GLOB programs "${bin}/*")
file(MAKE_DIRECTORY "${staged}/games")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(RENAME "${program}" "${staged}/games/${name}")
  if(CPACK_ZORVANO_STRIP)
    execute_process(COMMAND "${CPACK_ZORVANO_STRIP}" --remove-section=.comment --remove-section=.note
      "${staged}/games/${name}" RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "debian_layout.cmake: ${CPACK_ZORVANO_STRIP} failed on ${name}")
    endif()
  endif()
endforeach()
file(GLOB left "${bin}/*")
if(left)
  message(FATAL_ERROR "debian_layout.cmake: ${bin} still holds ${left}")
endif()
file(REMOVE_RECURSE "${bin}")
file(COPY "${CPACK_ZORVANO_DEBIAN_CHANGELOG}" DESTINATION "${staged}/${CPACK_ZORVANO_DOCDIR}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The package is made by the project, not uploaded to Debian: its first
# entry closes no bug asking for it (an ITP), and lintian is told so.
file(WRITE "${staged}/share/lintian/overrides/${CPACK_PACKAGE_NAME}"
  "# Made by the project itself, not uploaded to Debian: there is no ITP bug to close.\n"
  "${CPACK_PACKAGE_NAME}: initial-upload-closes-no-bugs\n")
