# The build tree laid out as an installation: what the environment and its launcher find in an
# installed product (samples/, doc/, Asn1Standards/, the help viewer in bin/ and the registry
# store) is put into the build folder at build time. `build_tree_file(list source destination)`
# copies one file there (destination relative to the build folder) whenever the source changes
# and appends the copy's path to the variable `list`, from which the caller makes its target.
# The copy is writable by its owner whatever the source's mode (the shared specifications are
# read-only), so that a later copy can replace it and a user can edit a sample.
include_guard(GLOBAL)

function(build_tree_file list source destination)
  set(output ${CMAKE_BINARY_DIR}/${destination})
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/copy_build_tree_file.cmake)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -Dsource=${source} -Ddestination=${output} -P ${script}
    DEPENDS ${source} ${script}
    COMMENT "Installing ${destination} into the build tree"
    VERBATIM)
  set(${list} ${${list}} ${output} PARENT_SCOPE)
endfunction()
