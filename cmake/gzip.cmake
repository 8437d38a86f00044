# gzip_file(), for the files that Debian and man read compressed: the manual
# pages and the changelogs.
include_guard(GLOBAL)
find_program(GZIP gzip REQUIRED)

# gzip_file(INPUT OUTPUT): OUTPUT made from INPUT at build time with gzip's
# best compression and no name or time stamp inside, so that a build makes
# the same bytes every time.
function(gzip_file input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${input} ${output}.plain
    COMMAND ${GZIP} -9nf ${output}.plain
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.plain.gz ${output}
    DEPENDS ${input}
    VERBATIM)
endfunction()
