# Runs every scenario script in one language and compares its lines with the same expected
# file as in English: words are pictures, so every trace, open, ad and state line, and the
# bubble's frame numbers, must be the same in every language.
#   cmake -DPLAYER=... -DEMULATOR=... -DLANG=<code> -DSCRIPTS=<a|b|...> -DACTUAL_DIR=... -P RunInLanguage.cmake
string(REPLACE "|" ";" scripts "${SCRIPTS}")
set(failed)
foreach(script ${scripts})
  get_filename_component(name ${script} NAME_WE)
  get_filename_component(dir ${script} DIRECTORY)
  execute_process(COMMAND ${CMAKE_COMMAND} -DPLAYER=${PLAYER} "-DEMULATOR=${EMULATOR}" -DSCRIPT=${script}
                          -DLANG=${LANG} -DEXPECTED=${dir}/${name}.expected -DACTUAL=${ACTUAL_DIR}/${LANG}-${name}.actual
                          -P ${CMAKE_CURRENT_LIST_DIR}/RunScenario.cmake
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND failed ${name})
    message("${name} in ${LANG}:\n${err}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "in ${LANG} these scenarios give other lines than in English: ${failed}")
endif()
