# Helpers that let each folder grow by adding files, without touching the build.

# quen_standalone(<files...>)
# In a unity build (the sanitized builds), files of the calling folder that are
# compiled on their own: their file-local helpers share a name with another
# file's.
function(quen_standalone)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# quen_library(<target> [SHARED] DEPS <targets...> [STANDALONE <files...>])
# Builds every .cpp under the calling folder (recursively) into one library.
# A folder without sources yet becomes an interface target, so dependents link.
function(quen_library target)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;EXCLUDE;STANDALONE" ${ARGN})
  quen_standalone(${ARG_STANDALONE})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    if(ARG_SHARED)
      add_library(${target} SHARED ${sources})
    else()
      add_library(${target} STATIC ${sources})
    endif()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# quen_test_suite(<name> [ONE_CASE] DEPS <targets...> [STANDALONE <files...>])
# One GoogleTest program per test folder; every TEST becomes its own ctest case,
# or with ONE_CASE the whole program is one case, so that what its tests share
# (maps built from the real extracts) is made once per run.
function(quen_test_suite name)
  cmake_parse_arguments(ARG "ONE_CASE" "" "DEPS;STANDALONE" ${ARGN})
  quen_standalone(${ARG_STANDALONE})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(test_${name} PRIVATE
    QUEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUEN_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  # Every test file reads the test framework's header and much of the standard
  # library before its own few hundred lines: read once per program, they
  # shorten the suite's build by a fifth.
  target_precompile_headers(test_${name} PRIVATE
    <gtest/gtest.h> <algorithm> <cmath> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <set> <string> <thread> <vector>)
  if(QUEN_SANITIZE)
    # Most of the sanitized suite's build went into optimising the tests' own
    # code, which runs little: the code they test keeps its optimisation. Each
    # case starts its program afresh; without position independence it skips
    # relocating its two million sanitizer pointers at every start.
    target_compile_options(test_${name} PRIVATE -O0)
    target_link_options(test_${name} PRIVATE -no-pie)
  endif()
  set(environment "QUENLO_SOUND=silent;QUENLO_DISPLAY=offscreen;QUENLO_FSYNC=0")
  if(ARG_ONE_CASE)
    add_test(NAME ${name} COMMAND test_${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()
