# The layer check on a small tree with known faults must name each of them, and only them.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/fixture -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree that breaks the layers")
endif()
set(expected
  "backends/common/Stray.hpp: backends/common includes backends/web/Js.hpp"
  "backends/common/Stray.hpp: backends/common includes game/src/Logo.hpp"
  "backends/common/Stray.hpp: backends/common includes the platform header <X11/Xlib.h>"
  "backends/phone/Stray.cpp: no rule says what backends/phone may include"
  "backends/sdl/Stray.cpp: backends/sdl includes backends/headless/Player.hpp"
  "game/Stray.cpp: Nowhere.hpp is neither beside it nor generated"
  "game/Stray.cpp: game includes backends/sdl/Desktop.hpp"
  "game/Stray.cpp: game includes shell/Main.hpp"
  "runtime/display/Stray.cpp: runtime includes Settings.hpp"
  "runtime/display/Stray.cpp: runtime includes game/src/Logo.hpp"
  "runtime/display/Stray.cpp: runtime includes the platform header <SDL.h>"
  "shell/Stray.hpp: shell includes game/registerClasses.hpp"
  "shell/Stray.hpp: shell includes the platform header <emscripten.h>")
string(REGEX MATCHALL "[a-z/]+Stray\\.[ch]pp: [^\n]+" found "${err}")
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n" e "${expected}")
  string(REPLACE ";" "\n" f "${found}")
  message(FATAL_ERROR "expected:\n${e}\nfound:\n${f}\n(all output:\n${err})")
endif()
