# td_leak_suppressions: cmake/lsan.supp compiled in as the sanitizer's built-in default, for
# executables that run inside the build (the asset compiler) or outside the presets'
# environment. The file stays the one list.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp td_lsan_lines REGEX "^leak:")
list(JOIN td_lsan_lines "\\n" td_lsan_text)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/LeakSuppressions.cpp CONTENT
  "// Generated from cmake/lsan.supp.\nextern \"C\" const char* __lsan_default_suppressions();\n\
extern \"C\" const char* __lsan_default_suppressions() { return \"${td_lsan_text}\\n\"; }\n")
add_library(td_leak_suppressions OBJECT ${CMAKE_BINARY_DIR}/generated/LeakSuppressions.cpp)
