# One target per layer of src/. A layer sees only its own folder and the folders of the layers it links, because
# each layer's include root holds nothing but a link to its own folder: an include against the layers does not build.
# Sources are found by globbing, so adding a file edits no list.

function(velto_layer_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${folder} DIRECTORY)
  get_filename_component(leaf ${folder} NAME)
  file(MAKE_DIRECTORY ${root}/${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# velto_layer(NAME FOLDER [EXCLUDE subfolder...] [EXCLUDE_FILES file...]): a static library of every .cpp under
# src/FOLDER.
function(velto_layer name folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;EXCLUDE_FILES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/src/${folder}/${ex}/")
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE_FILES)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${folder}/${ex})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  velto_layer_include_root(${name} ${folder})
endfunction()

# velto_tests(NAME FOLDER [WIDGETS] [EXCLUDE subfolder...] LIBS lib...): one test program for a layer, from every .cpp
# under tests/FOLDER. A folder with a main.cpp brings its own main (the widget tests need a QApplication). Tests of
# WIDGETS open the display one at a time, since the virtual display refuses clients that connect all at once.
function(velto_tests name folder)
  cmake_parse_arguments(ARG "WIDGETS" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/tests/${folder}/${ex}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} velto_test_support GTest::gtest GTest::gmock)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/tests/${folder}/main.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  set(properties ENVIRONMENT "VELTO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
  if(ARG_WIDGETS)
    list(APPEND properties RESOURCE_LOCK display)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
