# Runs a headless player script at build time (for pictures the build ships), keeping the
# player's lines out of the build log unless it fails.
# Usage: cmake -DPLAYER=... -DSCRIPT=... -DARGS="--scale;2" -DDIR=... -P RunHeadless.cmake
execute_process(COMMAND ${PLAYER} --headless --script ${SCRIPT} ${ARGS}
  WORKING_DIRECTORY ${DIR} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${rc}):\n${err}\n${out}")
endif()
