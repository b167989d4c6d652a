# Runs one headless script in the installed app and in the build's own and requires the same
# output from both, with the cover shown: the installed binary found its installed packages.
# Usage: cmake -DINSTALLED=... -DBUILT=... -DSCRIPT=... -P SameOutput.cmake
foreach(which INSTALLED BUILT)
  execute_process(COMMAND ${${which}} --headless --script ${SCRIPT}
    OUTPUT_VARIABLE out_${which} ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${${which}} exited with ${rc}:\n${err}")
  endif()
endforeach()
if(NOT out_INSTALLED MATCHES "state CoverView visible=1")
  message(FATAL_ERROR "the installed app did not reach the cover:\n${out_INSTALLED}")
endif()
if(NOT out_INSTALLED STREQUAL out_BUILT)
  message(FATAL_ERROR "the installed app's output differs:\n--- installed\n${out_INSTALLED}\n--- built\n${out_BUILT}")
endif()
message(STATUS "same output from ${INSTALLED}")
