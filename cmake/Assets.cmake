# td_add_package(module source_dir output): compiles assets/<module> into a module package with
# the asset compiler, as the target td_package_<module>.
#
# Files added under source_dir are picked up by the glob (re-checked on every build); the
# depfile that assetc writes adds the generated sounds it actually used, so a changed sound
# rebuilds the package too.
# Rasterised pictures are cached by their SVG's bytes, so builds may share one cache.
set(TD_ASSETC_CACHE ${CMAKE_BINARY_DIR}/assetc-cache CACHE PATH "Where the asset compiler keeps rasterised pictures")

function(td_add_package module source_dir output)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_dir}/*)
  set(cache_dir ${TD_ASSETC_CACHE}/${module})
  set(sound_dir ${CMAKE_BINARY_DIR}/gen/sounds)
  set(depfile ${CMAKE_BINARY_DIR}/assetc-deps/${module}.d)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assetc-deps
    COMMAND $<TARGET_FILE:assetc> --module-dir ${source_dir} --sound-dir ${sound_dir}
            --cache-dir ${cache_dir} --depfile ${depfile} --out ${output}
    DEPENDS assetc ${sources}
    DEPFILE ${depfile}
    COMMENT "Compiling the ${module} module package"
    VERBATIM)
  add_custom_target(td_package_${module} DEPENDS ${output})
  # The sound synthesiser's target may be declared after this call: look for it at the end.
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _td_package_after_sounds td_package_${module})")
endfunction()

# td_add_light_package(module source_dir output_dir file_name): the packages a page downloads,
# output_dir/1x/file_name and output_dir/2x/file_name, as the target td_light_package_<module>:
# each with the pictures of one density, as palette PNGs where that looks the same, without the
# pictures that no timeline places, with the light sounds, and its table deflated. They read the pictures from the full package's raster cache.
function(td_add_light_package module source_dir output_dir file_name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_dir}/*)
  set(outputs)
  foreach(density 1 2)
    set(output ${output_dir}/${density}x/${file_name})
    set(depfile ${CMAKE_BINARY_DIR}/assetc-deps/${module}-${density}x.d)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assetc-deps ${output_dir}/${density}x
      COMMAND $<TARGET_FILE:assetc> --module-dir ${source_dir} --sound-dir ${CMAKE_BINARY_DIR}/gen/sounds-light
              --cache-dir ${TD_ASSETC_CACHE}/${module} --depfile ${depfile} --out ${output}
              --density ${density} --palette --drop-unplaced --pack-table
      DEPENDS assetc ${sources} td_package_${module}
      DEPFILE ${depfile}
      COMMENT "Compiling the ${module} module package for ${density}x screens in a page"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(td_light_package_${module} DEPENDS ${outputs})
  add_dependencies(td_light_package_${module} td_package_${module})
endfunction()

function(_td_package_after_sounds target)
  if(TARGET td_sounds)
    add_dependencies(${target} td_sounds)
  endif()
endfunction()
