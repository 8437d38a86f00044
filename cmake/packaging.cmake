# The Debian package: `cpack -G DEB` in a build tree makes zorvano_<version>_<arch>.deb
# from what `cmake --install` puts in place.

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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvano)
set(CPACK_PACKAGE_VENDOR Zorvano)
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "strategy board game of 1990: red against the computer's white")
set(CPACK_PACKAGE_DESCRIPTION
  "Zorvano is a strategy board game from the PC of 1990, rebuilt for today's\n"
  "machines so that it plays exactly as it did: the same board, the same\n"
  "computer opponent, the same pictures, tones and pauses. You place red\n"
  "pieces to trap runs of white ones on a board of 23 by 14 cells.\n"
  "\n"
  "zorvano-headless plays the same game from a script, without a window.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libpng16-16")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
