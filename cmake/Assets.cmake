# td_add_package(module source_dir output): compiles assets/<module> into a module package.
# (Owned by the asset compiler; this stub is replaced with the real rule.)
function(td_add_package module source_dir output)
  add_custom_target(td_package_${module})
endfunction()
