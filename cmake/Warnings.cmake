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

# One test program for the calling test folder, made of every test source in it.
function(talvenor_folder_tests name label)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_sources})
  talvenor_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} talvenor_test_main GTest::gtest GTest::gmock)
  # Parsing these three takes about half of a test file's compile time.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label} ENVIRONMENT "TALVENOR_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
