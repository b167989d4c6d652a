# td_add_package(module source_dir output): compiles assets/<module> into a module package with
# the asset compiler, as the target td_package_<module>.
#
# Files added under source_dir are picked up by the glob (re-checked on every build); the
# depfile that assetc writes adds the generated sounds it actually used, so a changed sound
# rebuilds the package too.
# Rasterised pictures are cached by their SVG's bytes, so builds may share one cache.
set(TD_ASSETC_CACHE ${CMAKE_BINARY_DIR}/assetc-cache CACHE PATH "Where the asset compiler keeps rasterised pictures")

#
# With LANG code, the package is an overlay of the English one: only the pictures with words,
# in that language (assets/lang/<code>.txt), which the loader lays over the English package by
# name; the target is td_package_<module>_<code>. Without it the package is whole, in English.
function(td_add_package module source_dir output)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "LANG" "")
  set(lang en)
  set(target td_package_${module})
  set(overlay)
  if(arg_LANG)
    set(lang ${arg_LANG})
    set(target td_package_${module}_${lang})
    set(overlay --words-only)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_dir}/*)
  set(cache_dir ${TD_ASSETC_CACHE}/${module})
  set(sound_dir ${CMAKE_BINARY_DIR}/gen/sounds)
  set(depfile ${CMAKE_BINARY_DIR}/assetc-deps/${module}-${lang}.d)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assetc-deps
    COMMAND $<TARGET_FILE:assetc> --module-dir ${source_dir} --sound-dir ${sound_dir}
            --cache-dir ${cache_dir} --depfile ${depfile} --out ${output}
            --lang-dir ${TD_LANG_DIR} --lang ${lang} ${overlay}
    DEPENDS assetc ${sources} ${TD_LANG_DIR}/en.txt ${TD_LANG_DIR}/${lang}.txt
    DEPFILE ${depfile}
    COMMENT "Compiling the ${module} module package (${lang})"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
  if(arg_LANG)
    # Its pictures without words are the English package's, cached.
    add_dependencies(${target} td_package_${module})
  endif()
  # The sound synthesiser's target may be declared after this call: look for it at the end.
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _td_package_after_sounds ${target})")
endfunction()

# td_add_light_package(module source_dir output_dir file_name): the packages a page downloads,
# output_dir/1x/file_name and output_dir/2x/file_name, as the target td_light_package_<module>:
# each with the pictures of one density, as palette PNGs where that looks the same, without the
# pictures that no timeline places, with the light sounds, and its table deflated. They read the pictures from the full package's raster cache.
# With LANG code, output_dir/<density>x/<code>/file_name in that language, whole (a page
# downloads one language only), as the target td_light_package_<module>_<code>.
function(td_add_light_package module source_dir output_dir file_name)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "LANG" "")
  set(lang en)
  set(suffix "")
  set(folder "")
  if(arg_LANG)
    set(lang ${arg_LANG})
    set(suffix _${lang})
    set(folder /${lang})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_dir}/*)
  set(outputs)
  foreach(density 1 2)
    set(output ${output_dir}/${density}x${folder}/${file_name})
    set(depfile ${CMAKE_BINARY_DIR}/assetc-deps/${module}-${lang}-${density}x.d)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assetc-deps ${output_dir}/${density}x${folder}
      COMMAND $<TARGET_FILE:assetc> --module-dir ${source_dir} --sound-dir ${CMAKE_BINARY_DIR}/gen/sounds-light
              --cache-dir ${TD_ASSETC_CACHE}/${module} --depfile ${depfile} --out ${output}
              --lang-dir ${TD_LANG_DIR} --lang ${lang}
              --density ${density} --palette --drop-unplaced --pack-table
      DEPENDS assetc ${sources} ${TD_LANG_DIR}/en.txt ${TD_LANG_DIR}/${lang}.txt td_package_${module}${suffix}
      DEPFILE ${depfile}
      COMMENT "Compiling the ${module} module package (${lang}) for ${density}x screens in a page"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(td_light_package_${module}${suffix} DEPENDS ${outputs})
  add_dependencies(td_light_package_${module}${suffix} td_package_${module}${suffix})
endfunction()

function(_td_package_after_sounds target)
  if(TARGET td_sounds)
    add_dependencies(${target} td_sounds)
  endif()
endfunction()
