# The browser build (cmake --preset web, Debian's emscripten): the runtime, shell, game and
# the page backend compiled to WebAssembly, plus the headless player for node, so that the
# scenario scripts run on the same code as the page. Tools and packages come from a native
# build, which is configured here if it does not exist yet.
set(TD_BUILD_SDL OFF CACHE BOOL "" FORCE)
set(TD_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(TD_HOST_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH "Native build that makes the module packages")

# Exceptions are part of the runtime's error handling; wasm's own ones are the small, fast kind.
# Link-time optimisation over every library keeps the download small.
add_compile_options(-fwasm-exceptions -flto)
add_link_options(-fwasm-exceptions -flto)

# stb from the system's headers, its implementation compiled here.
add_library(td_stb STATIC ${PROJECT_SOURCE_DIR}/backends/web/stb_impl.c)
target_include_directories(td_stb SYSTEM PUBLIC /usr/include/stb)
target_compile_options(td_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS td_stb)
# xxHash (the packages' checksum) compiled in from the system's header, which is copied alone
# so that no other system header comes with it.
configure_file(/usr/include/xxhash.h ${CMAKE_BINARY_DIR}/xxhash/xxhash.h COPYONLY)
add_library(td_xxhash INTERFACE)
target_include_directories(td_xxhash SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/xxhash)
target_compile_definitions(td_xxhash INTERFACE XXH_INLINE_ALL)
add_library(PkgConfig::XXHASH ALIAS td_xxhash)

if(NOT EXISTS ${TD_HOST_BUILD_DIR}/CMakeCache.txt)
  message(STATUS "Configuring the native build in ${TD_HOST_BUILD_DIR} for the packages")
  execute_process(COMMAND env -u CC -u CXX ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${TD_HOST_BUILD_DIR}
                          -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
                  RESULT_VARIABLE host_rc)
  if(NOT host_rc EQUAL 0)
    message(FATAL_ERROR "cannot configure the native build in ${TD_HOST_BUILD_DIR}")
  endif()
endif()
# The packages are made natively and copied beside the page (the build tree is what a static
# server serves).
# The page fetches the light ones of its density (packages/1x/, packages/2x/); the full ones
# are the node player's.
add_custom_target(td_packages ALL
  COMMAND ${CMAKE_COMMAND} --build ${TD_HOST_BUILD_DIR} --target td_packages td_light_packages
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TD_HOST_BUILD_DIR}/packages ${CMAKE_BINARY_DIR}/packages
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TD_HOST_BUILD_DIR}/packages-light ${CMAKE_BINARY_DIR}/packages
  COMMENT "Module packages from the native build in ${TD_HOST_BUILD_DIR}"
  VERBATIM)
