# Runs PROGRAM with the arguments ARGS (a list, ";" between them) and passes when it ends with
# a code other than 0 and its standard error matches PATTERN.
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} ended with 0:\n${out}${err}")
endif()
if(NOT err MATCHES "${PATTERN}")
  message(FATAL_ERROR "${PROGRAM} ${ARGS} said:\n${err}\nnot matching: ${PATTERN}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} ${ARGS} printed:\n${out}")
endif()
