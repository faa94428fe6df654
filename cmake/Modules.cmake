# Helpers shared by every module's CMakeLists.txt.

# Adds every direct subdirectory of the current source dir that has a CMakeLists.txt.
function(platformer_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# platformer_library(name SOURCES ... DEPS ...): a library (static, or shared with
# PLATFORMER_SHARED_LIBS) whose includes start at the tree root.
function(platformer_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} ${PLATFORMER_LIBRARY_TYPE} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Links libraries whole, so that the class registrations in their object files are kept.
# (Raw linker options: a library may also arrive normally through another one's dependencies.)
# A shared library is loaded whole anyway; it only must not be dropped as unneeded.
function(platformer_link_whole target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE ${lib})
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    else()
      # One SHELL: group per library: separate repeated options would be de-duplicated.
      target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
    endif()
  endforeach()
endfunction()

# platformer_test(name SOURCES ... LIBS ... [TIMEOUT seconds]): one GoogleTest executable
# registered with CTest; each of its tests may run TIMEOUT seconds (default 120).
function(platformer_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  platformer_link_whole(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE engine_testing GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE PLATFORMER_ASSETS_DIR="${PLATFORMER_ASSETS_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# platformer_bench(name SOURCES ... LIBS ...): one Google Benchmark executable (not run by CTest).
function(platformer_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  platformer_link_whole(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE engine_testing benchmark::benchmark benchmark::benchmark_main)
endfunction()
