# Run as cmake -DINPUT=... -DOUTPUT=... -DNODE=... -DMINIFIER=... -P this file:
# writes the page's script INPUT to OUTPUT with its comments and the spaces
# that carry no meaning taken out, by the minifier Emscripten runs on its own
# glue (MINIFIER, its acorn-optimizer.js, on NODE). The names stay as they
# are, so the page's scripts still meet each other and the game by name;
# same_program.js beside this file makes sure the output is the program the
# input is.
foreach(argument INPUT OUTPUT NODE MINIFIER)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "minify_script.cmake: -D${argument}=... is missing")
  endif()
endforeach()
# The minifier needs acorn, which Debian keeps in /usr/share/nodejs; a node
# not Debian's own does not look there by itself.
if(NOT DEFINED ENV{NODE_PATH})
  set(ENV{NODE_PATH} /usr/share/nodejs)
endif()
execute_process(COMMAND ${NODE} ${MINIFIER} ${INPUT} minifyWhitespace
  OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0)
  execute_process(COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/same_program.js ${INPUT} ${OUTPUT}.part
    RESULT_VARIABLE result ERROR_VARIABLE errors)
endif()
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "minify_script.cmake: ${INPUT} could not be minified (${result}): ${errors}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
