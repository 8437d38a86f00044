# Compiler flags shared by every target of the project.
add_library(zorvano_flags INTERFACE)
target_compile_options(zorvano_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(ZORVANO_WERROR)
  target_compile_options(zorvano_flags INTERFACE -Werror)
endif()
if(ZORVANO_SANITIZE)
  target_compile_options(zorvano_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(zorvano_flags INTERFACE -fsanitize=address,undefined)
endif()
if(ZORVANO_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link.
  target_compile_options(zorvano_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
