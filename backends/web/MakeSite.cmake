# Finishes the page's folder after a build: index.html with the size and SHA-256 of every file
# its loader (loader.js) loads, checks and counts on the progress bar, the manifest with the
# icons that are there, and the service worker (minified by esbuild) listing every file of the
# page with its hash and a version made from them all, so that a new build replaces the
# offline copy and an unchanged one keeps it.
#   cmake -DSITE=<folder> -DSOURCE=<page sources> -DNAME=<game name> -DAPP_ID=<icon name>
#         -DSHELL=<shell package> -DGAME=<game package> -DESBUILD=<esbuild> -P MakeSite.cmake

# Writes `text` to SITE/`name`, touching the file only when it changed.
function(write_site name text)
  file(WRITE ${SITE}/${name}.tmp "${text}")
  file(COPY_FILE ${SITE}/${name}.tmp ${SITE}/${name} ONLY_IF_DIFFERENT)
  file(REMOVE ${SITE}/${name}.tmp)
endfunction()

# The packages the page fetches: one density or the other, each with a folder per language
# (the full ones beside them are the node player's).
file(GLOB_RECURSE packages RELATIVE ${SITE} ${SITE}/packages/1x/* ${SITE}/packages/2x/*)
set(loaded page.js td.js td.wasm ${packages})
set(entries)
foreach(f ${loaded})
  file(SIZE ${SITE}/${f} size)
  file(SHA256 ${SITE}/${f} h)
  list(APPEND entries "\"${f}\": [${size}, \"${h}\"]")
endforeach()
string(JOIN ",\n  " entries ${entries})
set(BUILD "{\"shell\": \"${SHELL}\", \"game\": \"${GAME}\", \"files\": {\n  ${entries}\n}}")
set(TD_APP_ID ${APP_ID})
# The screens that show with no script say their words in every language (MakeWords.cmake).
file(READ ${SITE}/generated/stuck.html STUCK_WORDS)
file(READ ${SITE}/generated/noscript.html NOSCRIPT_WORDS)
file(READ ${SOURCE}/index.html index)
string(CONFIGURE "${index}" index @ONLY)
write_site(index.html "${index}")

file(GLOB icons RELATIVE ${SITE} ${SITE}/icons/${APP_ID}-*.png)
set(icon_list)
foreach(icon ${icons})
  string(REGEX MATCH "-([0-9]+)\\.png$" _ ${icon})
  if(CMAKE_MATCH_1 LESS 48)
    continue()
  endif()
  list(APPEND icon_list "{\"src\": \"${icon}\", \"sizes\": \"${CMAKE_MATCH_1}x${CMAKE_MATCH_1}\", \"type\": \"image/png\", \"purpose\": \"any\"}")
endforeach()
if(EXISTS ${SITE}/icons/${APP_ID}.svg)
  list(APPEND icon_list "{\"src\": \"icons/${APP_ID}.svg\", \"sizes\": \"any\", \"type\": \"image/svg+xml\"}")
endif()
string(JOIN ",\n    " icon_text ${icon_list})
set(ICONS "\n    ${icon_text}\n  ")
file(READ ${SOURCE}/manifest.webmanifest.in manifest)
string(CONFIGURE "${manifest}" manifest @ONLY)
write_site(manifest.webmanifest "${manifest}")

file(GLOB icon_files RELATIVE ${SITE} ${SITE}/icons/${APP_ID}*)
set(hashes)
set(entries)
set(scripts loader.js worklet.js)  # loaded by index.html and by the page's sound, not counted
foreach(f index.html manifest.webmanifest ${scripts} ${loaded} ${icon_files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f}=${h}\n")
  list(APPEND entries "\"${f}\":\"${h}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
string(JOIN "," files ${entries})
execute_process(COMMAND ${ESBUILD} ${SOURCE}/sw.js --minify --target=es2022 --log-level=warning
                        "--define:TD_VERSION=\"${version}\"" "--define:TD_HASHES={${files}}"
                OUTPUT_VARIABLE sw RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "esbuild could not minify the service worker")
endif()
write_site(sw.js "${sw}")

# What a static host serves, for `cmake --install`: these files, and nothing of the build's.
string(JOIN "\n" served index.html manifest.webmanifest ${scripts} ${loaded} ${icon_files} sw.js)
file(MAKE_DIRECTORY ${SITE}/generated)
write_site(generated/served.txt "${served}\n")
