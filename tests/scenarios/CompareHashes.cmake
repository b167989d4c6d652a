# Runs one scenario script with per-frame hashes in this build's player and in the reference
# build's (by default the release build in build/), and compares the hash lines: the drawn
# frames and the mixed sound must be the same in every build. When the reference is this very
# player, or is missing, the script runs twice here instead (the same hashes run to run). When
# the two builds' packages differ the comparison means nothing, and the test is skipped.
include(${CMAKE_CURRENT_LIST_DIR}/ScenarioArgs.cmake)

function(hashes player emulator out)
  execute_process(COMMAND ${emulator} ${player} --headless --grown-up-check off --hashes 5 --script ${SCRIPT} ${args}
    OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  string(REGEX MATCHALL "hash [^\n]*" lines "${text}")
  list(LENGTH lines n)
  if(n EQUAL 0)
    message(FATAL_ERROR "${player} printed no hash lines (exit status ${rc})\n${err}")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

get_filename_component(here ${PLAYER} DIRECTORY)
get_filename_component(there ${REFERENCE} DIRECTORY)
set(reference_emulator)
if(NOT EXISTS ${REFERENCE} OR here STREQUAL there)
  set(REFERENCE ${PLAYER})
  set(reference_emulator ${emulator})
else()
  foreach(package shell.tdm game.tdm)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${here}/packages/${package} ${there}/packages/${package}
      RESULT_VARIABLE differ)
    if(differ)
      message("skipped: the reference build's ${package} differs from this build's")
      return()
    endif()
  endforeach()
endif()

hashes(${PLAYER} "${emulator}" mine)
hashes(${REFERENCE} "${reference_emulator}" theirs)
if(NOT mine STREQUAL theirs)
  list(LENGTH mine n)
  foreach(i RANGE 0 ${n})
    list(GET mine ${i} a)
    list(GET theirs ${i} b)
    if(NOT a STREQUAL b)
      message(FATAL_ERROR "hashes differ from ${REFERENCE} first at\n  here:      ${a}\n  reference: ${b}")
    endif()
  endforeach()
  message(FATAL_ERROR "hash lines differ in number from ${REFERENCE}")
endif()
