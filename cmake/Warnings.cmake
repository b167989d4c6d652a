# Warnings, target by target: td_apply_warnings() gives every C++ target that this project
# defines -Wall -Wextra -Wpedantic -Wmissing-declarations (a function outside an anonymous
# namespace needs a header that declares it), and -Werror with TD_WERROR=ON (the CI's builds).
# Code of others that is compiled here (stb's implementation files, in C) is left out; a target
# can opt out with the property TD_NO_WARNINGS.
option(TD_WERROR "Treat compiler warnings as errors" OFF)

function(td_apply_warnings dir)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    get_target_property(opted_out ${t} TD_NO_WARNINGS)
    if(imported OR opted_out OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    target_compile_options(${t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wmissing-declarations>
                                        $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<BOOL:${TD_WERROR}>>:-Werror>)
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    td_apply_warnings(${sub})
  endforeach()
endfunction()
