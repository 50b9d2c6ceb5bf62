# One warning set for the whole tree. Every target of ours calls talvenor_target_defaults().
add_library(talvenor_build_flags INTERFACE)
target_compile_options(talvenor_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough
  -Wmisleading-indentation -Wduplicated-cond -Wlogical-op)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 reports overlapping copies inside std::string's operator+
  # that cannot happen (a known false positive of its -Wrestrict).
  target_compile_options(talvenor_build_flags INTERFACE -Wno-restrict)
endif()
if(TALVENOR_WARNINGS_AS_ERRORS)
  target_compile_options(talvenor_build_flags INTERFACE -Werror)
endif()
if(TALVENOR_SANITIZE)
  target_compile_options(talvenor_build_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(talvenor_build_flags INTERFACE -fsanitize=address,undefined)
  # A position-independent program carries a dynamic relocation for every
  # pointer in the sanitizer's table of instrumented globals: a third of
  # each test program's size, applied again at every start of every test.
  target_link_options(talvenor_build_flags INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

function(talvenor_target_defaults target)
  target_link_libraries(${target} PRIVATE talvenor_build_flags)
endfunction()

# A library made of every source file in the calling folder of src/, linked
# to the libraries of the folders its row in cmake/Layers.cmake names.
function(talvenor_folder_library name)
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT "${TALVENOR_LAYER_LIBRARY_${_folder}}" STREQUAL "${name}")
    message(FATAL_ERROR "cmake/Layers.cmake names the library of ${_folder} "
                        "\"${TALVENOR_LAYER_LIBRARY_${_folder}}\", not \"${name}\"")
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  talvenor_target_defaults(${name})
  talvenor_layer_link(${name} ${_folder})
endfunction()

# Test files compile in batches of TALVENOR_TEST_BATCH_SIZE, one translation
# unit each: a test file is mostly the same gtest, fixture and platform
# headers, so a cold build of the tests costs a fraction of compiling every
# file on its own, and a two-core CI machine feels it most. The batch files
# include their sources by a path relative to the build folder, so they read
# the same in every clone and the compiler cache shares them. A file-local
# name in a test file must therefore be unique among its folder's tests.
set(TALVENOR_TEST_BATCH_SIZE 8 CACHE STRING "Test files compiled together as one unit (1: each alone)")

function(talvenor_test_batches out name)
  set(_sources ${ARGN})
  list(SORT _sources)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.batches)
  set(_batches)
  set(_content "")
  set(_count 0)
  set(_index 0)
  list(LENGTH _sources _left)
  foreach(_source IN LISTS _sources)
    file(RELATIVE_PATH _relative ${_dir} ${_source})
    string(APPEND _content "#include \"${_relative}\"\n")
    math(EXPR _count "${_count} + 1")
    math(EXPR _left "${_left} - 1")
    if(_count EQUAL TALVENOR_TEST_BATCH_SIZE OR _left EQUAL 0)
      set(_batch ${_dir}/batch_${_index}.cpp)
      # Written only when it changes, so a reconfigure rebuilds nothing.
      file(CONFIGURE OUTPUT ${_batch} CONTENT "${_content}" @ONLY)
      list(APPEND _batches ${_batch})
      set(_content "")
      set(_count 0)
      math(EXPR _index "${_index} + 1")
    endif()
  endforeach()
  set(${out} ${_batches} PARENT_SCOPE)
endfunction()

# The flags of every test program, which the shared precompiled header
# (tests/support) must have too.
function(talvenor_test_program_flags target)
  talvenor_target_defaults(${target})
  # A test file's own types live in its anonymous namespace; inside a batch
  # that file is no longer the main file, which GCC reports on every such
  # member for nothing.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 inlines more across a batch and then reports string copies into
    # a vector as reading or writing out of bounds when they do not (known
    # false positives of these three); the sanitizer run checks bounds for real.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
  endif()
endfunction()

# One test program for the calling test folder, made of every test source in it.
function(talvenor_folder_tests name label)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  talvenor_test_batches(_batches ${name} ${_sources})
  add_executable(${name} ${_batches} ${_sources})
  set_source_files_properties(${_sources} TARGET_DIRECTORY ${name} PROPERTIES HEADER_FILE_ONLY ON)
  talvenor_test_program_flags(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} talvenor_test_main GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM talvenor_test_pch)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label} ENVIRONMENT "TALVENOR_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
