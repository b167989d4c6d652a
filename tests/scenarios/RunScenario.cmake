# Runs one scenario script in the headless player and compares its output with the expected
# lines. A missing expected file fails (it is never created here); the actual output is kept
# beside the build for inspection and for blessing by hand.
include(${CMAKE_CURRENT_LIST_DIR}/ScenarioArgs.cmake)
if(LANG)
  list(APPEND args --lang ${LANG})  # every language must give the English lines
endif()
# The grown-up check before links is off unless the script turns it on, whatever the
# build's setting: the expected lines are the game's own.
execute_process(COMMAND ${emulator} ${PLAYER} --headless --grown-up-check off --script ${SCRIPT} ${args}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(WRITE ${ACTUAL} "${out}")
set(want_rc 0)
if(first MATCHES "# exit: ([0-9]+)")
  set(want_rc ${CMAKE_MATCH_1})
endif()
if(NOT rc EQUAL want_rc)
  message(FATAL_ERROR "exit status ${rc}, expected ${want_rc}\nstderr:\n${err}")
endif()
if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "no expected output ${EXPECTED}; actual output is in ${ACTUAL}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} OUTPUT_VARIABLE d)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${d}")
endif()
