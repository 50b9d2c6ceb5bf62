# The layering test: every #include of src/ against the target graph in
# cmake/Layers.cmake (the table the build links by).
#   cmake -DSOURCE_DIR=<repository> -P cmake/CheckLayering.cmake
# Fails, naming the file and the include, on an include of a folder that the
# including folder's row does not name (an upward include, or an edge CMake
# does not link); on a row naming a folder whose headers it never includes;
# on a source folder, or an included folder of ours, with no row; and on a
# top folder of src/ whose rows do not stand together, so that the folder
# tree reads as the floors of the graph.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repository> -P CheckLayering.cmake")
endif()

set(TALVENOR_LAYERS "")
macro(talvenor_layer folder library)
  cmake_parse_arguments(_layer "" "" "USES" ${ARGN})
  foreach(_used IN LISTS _layer_USES)
    if(NOT "${_used}" IN_LIST TALVENOR_LAYERS)
      list(APPEND _problems "Layers.cmake: ${folder} uses ${_used}, which is not listed before it")
    endif()
  endforeach()
  list(APPEND TALVENOR_LAYERS "${folder}")
  set("_uses_${folder}" "${_layer_USES}")
  set("_seen_${folder}" "")
endmacro()

set(_problems "")
include(${SOURCE_DIR}/cmake/Layers.cmake)

# Longest first, so "platform/ui" wins over a row named "platform".
set(_by_length "")
foreach(_folder IN LISTS TALVENOR_LAYERS)
  string(LENGTH "${_folder}" _n)
  math(EXPR _key "1000 - ${_n}")
  list(APPEND _by_length "${_key}|${_folder}")
endforeach()
list(SORT _by_length)
list(TRANSFORM _by_length REPLACE "^[0-9]+\\|" "")

# The row an include path or a source folder belongs to; empty when none.
function(folder_of path out)
  foreach(_folder IN LISTS _by_length)
    string(FIND "${path}/" "${_folder}/" _at)
    if(_at EQUAL 0)
      set(${out} "${_folder}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR}/src
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.hpp ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.cc)
list(SORT _files)
set(_count 0)
foreach(_file IN LISTS _files)
  get_filename_component(_dir "${_file}" DIRECTORY)
  folder_of("${_dir}" _own)
  if(NOT _own STREQUAL _dir)
    list(APPEND _problems "src/${_file}: its folder ${_dir} has no row in cmake/Layers.cmake")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(_path "${CMAKE_MATCH_1}")
      set(_quoted TRUE)
    elseif(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      # A system header unless it is one of ours (<net/if.h> is not src/net,
      # <map> is not src/map).
      set(_path "${CMAKE_MATCH_1}")
      set(_quoted FALSE)
      if(NOT EXISTS ${SOURCE_DIR}/src/${_path} OR IS_DIRECTORY ${SOURCE_DIR}/src/${_path})
        continue()
      endif()
    else()
      continue()
    endif()
    math(EXPR _count "${_count} + 1")
    string(STRIP "${_line}" _line)
    set(_where "src/${_file}: ${_line}")
    if(NOT _path MATCHES "/" AND EXISTS ${SOURCE_DIR}/src/${_dir}/${_path})
      continue()  # beside the including file
    endif()
    folder_of("${_path}" _target)
    if(_target STREQUAL "")
      if(_quoted)
        list(APPEND _problems "${_where}: in no folder of cmake/Layers.cmake")
      endif()
      continue()
    endif()
    if(_target STREQUAL _own)
      continue()
    endif()
    if(NOT "${_target}" IN_LIST "_uses_${_own}")
      list(FIND TALVENOR_LAYERS "${_own}" _own_rank)
      list(FIND TALVENOR_LAYERS "${_target}" _target_rank)
      if(_target_rank GREATER _own_rank)
        list(APPEND _problems
          "${_where}: ${_target} stands above ${_own} in cmake/Layers.cmake")
      else()
        list(APPEND _problems
          "${_where}: the row of ${_own} in cmake/Layers.cmake does not use ${_target} (add it there, so CMake links it)")
      endif()
      continue()
    endif()
    list(APPEND "_seen_${_own}" "${_target}")
  endforeach()
endforeach()

# Rows that name a folder never included make the graph say more than the code.
foreach(_folder IN LISTS TALVENOR_LAYERS)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${_folder} AND NOT IS_DIRECTORY ${SOURCE_DIR}/tools/${_folder})
    list(APPEND _problems "cmake/Layers.cmake: ${_folder} is a folder of neither src/ nor tools/")
  endif()
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${_folder})
    continue()  # tools/ are not read
  endif()
  foreach(_used IN LISTS "_uses_${_folder}")
    if(NOT "${_used}" IN_LIST "_seen_${_folder}")
      list(APPEND _problems
        "cmake/Layers.cmake: ${_folder} uses ${_used}, but no file of src/${_folder} includes it (drop it from the row)")
    endif()
  endforeach()
endforeach()

# Every top folder of src/ is one block of rows: a folder that comes back
# after another top folder's rows is split across floors.
set(_top_done "")
set(_top_current "")
foreach(_folder IN LISTS TALVENOR_LAYERS)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${_folder})
    continue()
  endif()
  string(REGEX REPLACE "/.*" "" _top "${_folder}")
  if(_top STREQUAL _top_current)
    continue()
  endif()
  if("${_top}" IN_LIST _top_done)
    list(APPEND _problems
      "cmake/Layers.cmake: the rows of src/${_top} do not stand together (${_folder} comes after other folders' rows)")
  endif()
  list(APPEND _top_done "${_top_current}")
  set(_top_current "${_top}")
endforeach()

list(LENGTH _files _file_count)
list(LENGTH _problems _problem_count)
if(_problem_count GREATER 0)
  list(JOIN _problems "\n" _text)
  message(FATAL_ERROR "layering: ${_problem_count} problem(s) in ${_file_count} files:\n${_text}")
endif()
message(STATUS "layering: ${_count} includes of ours in ${_file_count} files follow cmake/Layers.cmake")
