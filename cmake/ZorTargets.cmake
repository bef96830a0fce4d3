# The seed of the shuffled test order; scripts/test passes one and prints it,
# so that a failing order can be replayed with the same seed.
set(ZOR_TEST_SEED 1 CACHE STRING "Seed of the shuffled order in which each test executable runs its tests")
# Room for a whole executable under the sanitizers on a 2-core machine.
set(ZOR_TEST_TIMEOUT 1200 CACHE STRING "Seconds a test executable (or one shard of it) may run")

# zor_register_gtest(<executable> [SHARDS <n>] [COST <c>] [LABELS <labels...>] [ENVIRONMENT <VAR=value...>]):
# registers a GoogleTest executable with CTest as whole runs in shuffled order,
# so that every test also proves it leaves the process as it found it. SHARDS
# splits the executable into n entries (gtest's own sharding), each run whole
# and shuffled, so that a large executable can use several processors; COST
# (CTest's, about the seconds one entry takes) orders the entries.
function(zor_register_gtest name)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 1)
  endif()
  set(command ${name} --gtest_shuffle --gtest_random_seed=${ZOR_TEST_SEED})
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(entry ${name})
    set(environment ${ARG_ENVIRONMENT})
    if(ARG_SHARDS GREATER 1)
      set(entry ${name}_${index})
      list(APPEND environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${index})
    endif()
    add_test(NAME ${entry} COMMAND ${command})
    # A fresh clone has no timings yet: the longest entries start first.
    set_tests_properties(${entry} PROPERTIES TIMEOUT ${ZOR_TEST_TIMEOUT} COST ${ARG_COST})
    if(environment)
      set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${environment}")
    endif()
    if(ARG_LABELS)
      set_tests_properties(${entry} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  endforeach()
endfunction()

# Test files are compiled in batches (one translation unit includes several of
# them): at -O0 with the sanitizers most of a test file's cost is parsing and
# emitting the same headers and templates again, which a batch pays once.
# 0 or 1 compiles every test file on its own.
set(ZOR_TEST_UNITY_BATCH 8 CACHE STRING "How many test files one translation unit of a test executable holds")

# zor_add_tests(<executable> LIBS <targets...> [MAIN <target>] [SHARDS <n>] [COST <c>] [ENVIRONMENT <VAR=value...>]
#               [FOLDER <folder>]):
# one GoogleTest executable built from every *.cpp in the calling folder's tests/
# (or in FOLDER, a sub-folder of it, for tests that need a process of their own),
# registered with CTest through zor_register_gtest. MAIN replaces the default
# main (zor_test_main); a folder with a main of its own names there what that
# main calls.
function(zor_add_tests name)
  cmake_parse_arguments(ARG "" "MAIN;SHARDS;COST;FOLDER" "LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_MAIN)
    set(ARG_MAIN zor_test_main)
  endif()
  add_executable(${name} ${ZOR_TESTS_EXCLUDED} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zor_test_support ${ARG_MAIN} GTest::gtest GTest::gmock)
  if(ZOR_TEST_UNITY_BATCH GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZOR_TEST_UNITY_BATCH})
    # GCC exempts the anonymous namespace of the file it compiles from this
    # warning, not that of a file included into it: a fixture in a test file's
    # anonymous namespace is as sound in a batch as on its own.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ZOR_BUILD_TESTS)
    zor_register_gtest(${name} SHARDS ${ARG_SHARDS} COST ${ARG_COST} ENVIRONMENT ${ARG_ENVIRONMENT})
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
# The fuzz build lists every target it has in fuzz-targets.txt (see
# zor_list_fuzzers), so that scripts/fuzz runs each without a list of its own.
function(zor_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${ARG_SOURCE})
  if(ZOR_FUZZ)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY ZOR_FUZZ_TARGETS ${name})
    set_property(GLOBAL APPEND PROPERTY ZOR_FUZZ_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  else()
    add_executable(${name}_replay ${ZOR_TESTS_EXCLUDED} ${source})
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} zor_fuzz_replay_main)
    if(ZOR_BUILD_TESTS)
      add_test(NAME ${name}_corpus COMMAND ${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
  endif()
endfunction()

# zor_list_fuzzers(): after every folder, the fuzz build's targets one a line
# in fuzz-targets.txt (name, program and seed corpus between tabs), and the
# target zor_fuzzers, which builds them all and only what they link.
function(zor_list_fuzzers)
  get_property(names GLOBAL PROPERTY ZOR_FUZZ_TARGETS)
  get_property(seeds GLOBAL PROPERTY ZOR_FUZZ_SEEDS)
  set(lines "")
  foreach(name seed IN ZIP_LISTS names seeds)
    string(APPEND lines "${name}\t$<TARGET_FILE:${name}>\t${seed}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
  add_custom_target(zor_fuzzers)
  if(names)
    add_dependencies(zor_fuzzers ${names})
  endif()
endfunction()
