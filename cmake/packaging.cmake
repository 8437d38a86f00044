# The Debian package: `cpack -G DEB` in a build tree makes
# zorvano_<version>-<revision>_<arch>.deb from what `cmake --install` puts in
# place, laid out as Debian's policy has a game (cmake/debian_layout.cmake):
# the programs in /usr/games and the Debian changelog beside the copyright
# file. Its dependencies are computed from the programs (dpkg-shlibdeps).

# The maintainer: the git user of the source tree unless given.
set(ZORVANO_MAINTAINER "" CACHE STRING "The Debian package's maintainer, 'Name <email>' (empty: git config user)")
set(maintainer "${ZORVANO_MAINTAINER}")
if(NOT maintainer)
  find_package(Git QUIET)
  if(GIT_FOUND)
    foreach(field name email)
      execute_process(COMMAND ${GIT_EXECUTABLE} config user.${field}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE git_${field} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endforeach()
    if(git_name AND git_email)
      set(maintainer "${git_name} <${git_email}>")
    endif()
  endif()
endif()
if(NOT maintainer)
  set(maintainer "Zorvano maintainers <zorvano@localhost>")
  message(STATUS "No git user: the Debian package's maintainer is '${maintainer}' (set ZORVANO_MAINTAINER)")
endif()

# The Debian revision of this version's package: the package is the
# upstream release packaged once, so it has a changelog of Debian's own,
# made from CHANGELOG.md with each release at this revision.
set(ZORVANO_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the package's version")
include(${CMAKE_CURRENT_LIST_DIR}/gzip.cmake)
set(debian_changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian)
zorvano_write_debian_changelog(${debian_changelog} zorvano ${ZORVANO_DEBIAN_REVISION} "${maintainer}")
gzip_file(${debian_changelog} ${debian_changelog}.gz)
add_custom_target(zorvano_debian_changelog ALL DEPENDS ${debian_changelog}.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvano)
set(CPACK_PACKAGE_VENDOR "The Zorvano developers")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "strategy board game: trap the computer's pieces between yours")
set(CPACK_PACKAGE_DESCRIPTION
  "Zorvano is a strategy board game from the PC of 1990, rebuilt for today's\n"
  "machines so that it plays exactly as it did. You place red pieces against\n"
  "the computer's white on a board of 23 by 14 cells, laid out afresh for\n"
  "every game: a piece may go only where it traps a straight run of the\n"
  "opponent's pieces between itself and one of yours, and every trapped piece\n"
  "turns to your colour. When the board is full, or neither side can move,\n"
  "the side with more pieces wins.\n"
  "\n"
  "It is played with the mouse or the keyboard, keeps a saved game and a table\n"
  "of the ten best scores, and has the original's pictures, tones and pauses.\n"
  "zorvano-headless plays the same game from a script, without a window.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${ZORVANO_PROJECT_URL}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZORVANO_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What Debian's layout of the staged files needs to know (every CPACK_
# variable reaches the script).
set(CPACK_ZORVANO_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_ZORVANO_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_ZORVANO_DEBIAN_CHANGELOG ${debian_changelog}.gz)
set(CPACK_ZORVANO_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
include(CPack)
