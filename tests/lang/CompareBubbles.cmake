# Tours the pictures with words in one language (words.script) and compares each bubble with
# its reference in golden/<code>/:
#   cmake -DPLAYER=... -DCROP=<td_bubble_golden> -DLANG=<code> -DOUT=<dir> -DFAILURES=<dir> -P CompareBubbles.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${PLAYER} --headless --lang ${LANG} --script ${CMAKE_CURRENT_LIST_DIR}/words.script
  WORKING_DIRECTORY ${OUT} OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the tour in ${LANG} failed (${rc}):\n${err}")
endif()
# Where each bubble is: the shop's for contents 1 to 3, the kitchen's for 4 and 5.
set(area_1 "230;0;310;170")
set(area_2 "230;0;310;170")
set(area_3 "230;0;310;170")
set(area_4 "190;15;310;180")
set(area_5 "190;15;310;180")
set(failed)
foreach(n 1 2 3 4 5)
  execute_process(COMMAND ${CROP} ${OUT}/bubble${n}.png ${area_${n}}
                          ${CMAKE_CURRENT_LIST_DIR}/golden/${LANG}/bubble${n}.png ${FAILURES}/${LANG}/bubble${n}
    ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND failed "bubble${n}: ${err}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
