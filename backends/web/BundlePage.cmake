# Bundles and minifies the page's scripts with esbuild into the site: loader.js (with the
# page's words), page.js (the page's module, which imports the loader's) and worklet.js (the
# AudioWorklet's module, a file of its own). The sources are copied beside the modules the
# build writes (words.js, and constants.js, which the generator prints), so that their
# imports find them. Also writes generated/renderer.js, the renderer alone as a classic script
# (its exports on window.tdRenderer) for the renderer's browser test and the sprite bench.
#   cmake -DSOURCE=<page sources> -DSTAGE=<folder> -DSITE=<site> -DESBUILD=<esbuild>
#         -DGENERATOR=<emulator|constants program> -P BundlePage.cmake

if(NOT EXISTS "${ESBUILD}")
  message(FATAL_ERROR "esbuild is missing (${ESBUILD}): the page's scripts are bundled with it; run `npm ci` in the source folder")
endif()

file(GLOB scripts ${SOURCE}/*.js)
file(COPY ${scripts} DESTINATION ${STAGE})
string(REPLACE "|" ";" generator "${GENERATOR}")
execute_process(COMMAND ${generator} OUTPUT_VARIABLE constants RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the page's constants could not be written: ${failed}")
endif()
file(WRITE ${STAGE}/constants.js.tmp "${constants}")
file(COPY_FILE ${STAGE}/constants.js.tmp ${STAGE}/constants.js ONLY_IF_DIFFERENT)
file(REMOVE ${STAGE}/constants.js.tmp)

# Modules for the browsers the page runs in (module scripts, WebAssembly, ES2022 classes);
# the words stay UTF-8, smaller than escapes.
set(common --bundle --target=es2022 --charset=utf8 --log-level=warning)
execute_process(COMMAND ${ESBUILD} loader.js page.js worklet.js ${common} --minify --format=esm --external:./loader.js
                        --outdir=${SITE}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "esbuild could not bundle the page's scripts")
endif()
execute_process(COMMAND ${ESBUILD} renderer.js ${common} --format=iife --global-name=tdRenderer
                        --outfile=${STAGE}/../renderer.js
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "esbuild could not bundle the renderer")
endif()
