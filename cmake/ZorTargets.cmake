# zor_add_tests(<executable> LIBS <targets...> [MAIN <target>] [ENVIRONMENT <VAR=value...>]):
# one GoogleTest executable built from every *.cpp in the calling folder's tests/,
# registered with CTest. MAIN replaces the default main (zor_test_main); ENVIRONMENT
# (one or two variables) is set for every discovered test.
function(zor_add_tests name)
  cmake_parse_arguments(ARG "" "MAIN" "LIBS;ENVIRONMENT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_MAIN)
    set(ARG_MAIN zor_test_main)
  endif()
  add_executable(${name} ${ZOR_TESTS_EXCLUDED} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zor_test_support ${ARG_MAIN} GTest::gtest GTest::gmock)
  if(ARG_ENVIRONMENT)
    # Test discovery passes each property one value, never a list: the first
    # variable goes in ENVIRONMENT, a second in ENVIRONMENT_MODIFICATION.
    list(LENGTH ARG_ENVIRONMENT count)
    list(GET ARG_ENVIRONMENT 0 first)
    if(count EQUAL 1)
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${first}")
    elseif(count EQUAL 2)
      list(GET ARG_ENVIRONMENT 1 second)
      string(REGEX REPLACE "^([^=]*)=" "\\1=set:" second "${second}")
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${first}"
                           ENVIRONMENT_MODIFICATION "${second}")
    else()
      message(FATAL_ERROR "zor_add_tests(${name}): at most two ENVIRONMENT variables")
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# zor_add_library(<target> DEPS <targets...> [EXCLUDE <subfolders...>]): a library from
# every *.cpp below the calling folder except tests/, bench/, fuzz/ and the named
# subfolders (which hold targets of their own); headers are included by their path
# from the source root ("core/common/Object/Object.h").
function(zor_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(tests|bench|fuzz)/")
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zor_relative_source_paths(${name} "${sources}")
endfunction()

# Trace lines name a unit by its path inside its library's folder
# ("Object/Object.cpp"), wherever the sources were checked out. The mapping
# reaches everything that uses the library, so an inline function of a lower
# library's header is named the same way. GCC applies the last matching map;
# the library's own sources get theirs last (source options follow target
# options), so a library in a sub-folder of another one keeps its own name.
# ccache with CCACHE_BASEDIR (scripts/common.sh) hands the compiler source
# paths relative to the build folder, so that form is mapped too.
function(zor_relative_source_paths name sources)
  file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(maps "-fmacro-prefix-map=${CMAKE_CURRENT_SOURCE_DIR}/=" "-fmacro-prefix-map=${relative}/=")
  target_compile_options(${name} INTERFACE ${maps})
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${name} APPEND PROPERTY COMPILE_OPTIONS ${maps})
endfunction()

# zor_add_fuzzer(<name> SOURCE <file> LIBS <targets...>): the fuzz target
# fuzz/<file> of the calling folder, which defines LLVMFuzzerTestOneInput. With ZOR_FUZZ (clang,
# scripts/fuzz) it becomes a libFuzzer program; in the test build it is linked
# to a replay main instead and run over its seed corpus fuzz/corpus/<name>/
# as the CTest test <name>_corpus, so every input ever found stays a test.
function(zor_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${ARG_SOURCE})
  if(ZOR_FUZZ)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name}_replay ${ZOR_TESTS_EXCLUDED} ${source})
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} zor_fuzz_replay_main)
    if(ZOR_BUILD_TESTS)
      add_test(NAME ${name}_corpus COMMAND ${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
  endif()
endfunction()
