# Reads the target graph (cmake/Layers.cmake) and links libraries by it.
# talvenor_folder_library() calls talvenor_layer_link() for its folder, so
# the libraries a folder's code may include are the ones it links, and no
# other. cmake/CheckLayering.cmake reads the same table for the layering test.

set(TALVENOR_LAYERS "")

macro(talvenor_layer folder library)
  cmake_parse_arguments(_layer "" "" "USES" ${ARGN})
  if(_layer_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "Layers.cmake: ${folder}: say USES before ${_layer_UNPARSED_ARGUMENTS}")
  endif()
  foreach(_used IN LISTS _layer_USES)
    if(NOT "${_used}" IN_LIST TALVENOR_LAYERS)
      message(FATAL_ERROR "Layers.cmake: ${folder} uses ${_used}, which is not listed before it")
    endif()
  endforeach()
  list(APPEND TALVENOR_LAYERS "${folder}")
  set("TALVENOR_LAYER_LIBRARY_${folder}" "${library}")
  set("TALVENOR_LAYER_USES_${folder}" "${_layer_USES}")
endmacro()

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# Links `target` to the libraries of every folder that `folder` uses
# (PUBLIC for libraries, whose headers include those folders' headers).
function(talvenor_layer_link target folder)
  if(NOT "${folder}" IN_LIST TALVENOR_LAYERS)
    message(FATAL_ERROR "${folder} has no row in cmake/Layers.cmake: add one")
  endif()
  set(_libraries "")
  foreach(_used IN LISTS "TALVENOR_LAYER_USES_${folder}")
    list(APPEND _libraries "${TALVENOR_LAYER_LIBRARY_${_used}}")
  endforeach()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE ${_libraries})
  else()
    target_link_libraries(${target} PUBLIC ${_libraries})
  endif()
endfunction()
