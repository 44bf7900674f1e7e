# pellam_version_resource(TARGET DESCRIPTION) gives a Windows program the version resource
# that Explorer shows on the details tab of its properties, with the project's version.
# The resource is compiled here and linked into TARGET as an object, so that it works for a
# program defined in any folder, whichever languages that folder has enabled.
function(pellam_version_resource target description)
  set(PELLAM_FILE_DESCRIPTION "${description}")
  set(PELLAM_FILE_NAME_BASE ${target})
  set(PELLAM_FILE_NAME ${target}.exe)
  set(parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  list(TRANSFORM parts REPLACE "^$" 0)
  list(JOIN parts "," PELLAM_VERSION_COMMAS)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.o)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.rc.in ${rc} @ONLY)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} -c 65001 -O coff -i ${rc} -o ${object}
    DEPENDS ${rc}
    COMMENT "Compiling the version resource of ${target}")
  add_custom_target(${target}_version_resource DEPENDS ${object})
  add_dependencies(${target} ${target}_version_resource)
  target_link_options(${target} PRIVATE ${object})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${object})
endfunction()
