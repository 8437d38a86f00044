# Runs zorvano-headless on the screenshot's script in a fresh folder and fails,
# showing the run's output, unless it wrote the screenshot; quiet otherwise.
#   cmake -DHEADLESS=... -DSCRIPT=... -DFOLDER=... -DOUTPUT=... -P screenshot.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(
  COMMAND "${HEADLESS}" --no-sounds --dir "${FOLDER}" "${SCRIPT}"
  WORKING_DIRECTORY "${FOLDER}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT code EQUAL 0 OR NOT EXISTS "${FOLDER}/board.png")
  message(FATAL_ERROR "zorvano-headless ${SCRIPT} (exit code ${code}) wrote no board.png:\n${out}")
endif()
file(RENAME "${FOLDER}/board.png" "${OUTPUT}")
file(REMOVE_RECURSE "${FOLDER}")
