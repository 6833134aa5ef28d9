# Project-wide build settings and the helpers every folder uses.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC OFF)
# Libraries and programs alike, so one precompiled header fits each kind.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

option(QUELVAR_BUILD_TESTS "Build the tests" ON)
option(QUELVAR_BUILD_BENCH "Build the benchmarks" ON)
option(QUELVAR_BUILD_DEMONSTRACAO "Build the local authority and municipality doubles without the tests (the demonstration of scripts/run)" OFF)
option(QUELVAR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUELVAR_FUZZ "Build the libFuzzer targets (clang only)" OFF)
option(QUELVAR_WERROR "Warnings are errors (CI and the scripts turn it on)" OFF)
option(QUELVAR_PCH "Precompiled Qt and test headers" ON)
option(QUELVAR_UNITY "Unity builds for the libraries in QUELVAR_UNITY_TARGETS" ON)
option(QUELVAR_TEST_O0 "Test programs' own sources unoptimised in Debug builds (the libraries keep the build's level)" ON)
option(QUELVAR_TEST_BATCHES "Run a test program's cases in a few processes (OFF: one CTest entry a case)" ON)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # ccache caches the precompiled headers and the files that use them only with these allowances.
  set(ccache_allowances CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
  set(launcher ${CMAKE_COMMAND} -E env ${ccache_allowances} ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(QUELVAR_IS_CLANG ON)
else()
  set(QUELVAR_IS_CLANG OFF)
  if(QUELVAR_FUZZ)
    message(FATAL_ERROR "QUELVAR_FUZZ needs clang")
  endif()
endif()

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Sql Network PrintSupport Test)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(LibXml2 REQUIRED)
pkg_check_modules(XMLSEC REQUIRED IMPORTED_TARGET xmlsec1-openssl)
find_package(ZXing REQUIRED)
find_package(LibArchive REQUIRED)
if(QUELVAR_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  include(GoogleTest)
endif()
if(QUELVAR_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The shared schemas and public data sit beside the checkout, or one level up from a worktree folder.
set(QUELVAR_SHARED ${PROJECT_SOURCE_DIR}/../shared)
if(NOT EXISTS ${QUELVAR_SHARED}/schemas AND EXISTS ${PROJECT_SOURCE_DIR}/../../shared/schemas)
  set(QUELVAR_SHARED ${PROJECT_SOURCE_DIR}/../../shared)
endif()

set(QUELVAR_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(QUELVAR_WERROR)
  list(APPEND QUELVAR_WARNINGS -Werror)
endif()
# lld links the large sanitizer builds of the test programs in a fraction of the time of the default linker.
option(QUELVAR_LLD "Link with lld when the compiler takes it" ON)
if(QUELVAR_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QUELVAR_HAS_LLD)
  if(QUELVAR_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
# The program's link drops unused functions and writes its map, which the reachability check reads.
# Clang only: the check also reads what the compiler inlined (cmake/relatar-inline).
if(QUELVAR_LLD AND QUELVAR_HAS_LLD AND QUELVAR_BUILD_TESTS AND QUELVAR_IS_CLANG)
  set(QUELVAR_REACHABILITY ON)
else()
  set(QUELVAR_REACHABILITY OFF)
endif()
set(QUELVAR_PROGRAM_FOLDERS "app|boleto|dfe|documents|domain|emission|layouts|nfe|nfse|payment|platform|sale")
set(QUELVAR_INLINE_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/relatar-inline)
if(CCACHE_PROGRAM)
  set(QUELVAR_INLINE_LAUNCHER ${CMAKE_COMMAND} -E env ${ccache_allowances} ${QUELVAR_INLINE_LAUNCHER} ${CCACHE_PROGRAM})
endif()
if(QUELVAR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/BuildSpeed.cmake)

# quelvar_library(<name> SOURCES ... [DEPENDS ...]): one target per folder.
function(quelvar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUELVAR_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  quelvar_speed_up(${name} quelvar_pch_library)
  # The program's folders, which the reachability check reads (tests/reachability): a section per
  # function, and beside each object the list of what the compiler inlined in it.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(QUELVAR_REACHABILITY AND folder MATCHES "^(${QUELVAR_PROGRAM_FOLDERS})(/|$)")
    target_compile_options(${name} PRIVATE -ffunction-sections)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${QUELVAR_INLINE_LAUNCHER}")
  endif()
endfunction()

# quelvar_test(<name> SOURCES ... [DEPENDS ...] [LABELS ...] [SHARDS n] [ISOLATED]): a GoogleTest executable
# registered with CTest. Its cases run in a few processes (see quelvar_test_shares); ISOLATED gives each case
# a process of its own, for programs whose cases need a fresh one.
function(quelvar_test name)
  cmake_parse_arguments(ARG "ISOLATED" "SHARDS" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${QUELVAR_WARNINGS} ${QUELVAR_TEST_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  quelvar_speed_up(${name} quelvar_pch_test)
  target_compile_definitions(${name} PRIVATE
      QUELVAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      QUELVAR_SHARED_DIR="${QUELVAR_SHARED}")
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  if(ARG_ISOLATED OR NOT QUELVAR_TEST_BATCHES)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    quelvar_test_shares(${name} "${labels}" "${ARG_SHARDS}" ${ARG_SOURCES})
  endif()
endfunction()

# CTest entries "<name>.<i>of<n>" that each run every n-th case of the program in one process
# (cmake/RunGTest.py): a process start, sanitizer start and Qt start per share instead of per case.
# The number of shares follows the cases written in the sources, about 30 a share, unless given.
function(quelvar_test_shares name labels shares)
  if(NOT shares)
    set(cases 0)
    foreach(source IN LISTS ARGN)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(path MATCHES "\\.cpp$" AND EXISTS ${path})
        file(STRINGS ${path} plain REGEX "^[ \t]*(TEST|TEST_F|TYPED_TEST)\\(")
        file(STRINGS ${path} both REGEX "^[ \t]*(TEST_P|TYPED_TEST_P)\\(")
        list(LENGTH plain p)
        list(LENGTH both b)
        math(EXPR cases "${cases} + ${p} + 2 * ${b}")
      endif()
    endforeach()
    # A journey takes tens of seconds: about 8 a share, so the last share to end does not hold one core
    # alone while the other idles.
    set(size 30)
    set(most 8)
    if("journey" IN_LIST labels)
      set(size 8)
      set(most 32)
    endif()
    math(EXPR shares "(${cases} + ${size} - 1) / ${size}")
    if(shares LESS 1)
      set(shares 1)
    elseif(shares GREATER most)
      set(shares ${most})
    endif()
  endif()
  # A run with no earlier timings (a fresh clone) starts the long shares first.
  set(cost 0)
  if("journey" IN_LIST labels)
    set(cost 1000)
  endif()
  foreach(i RANGE 1 ${shares})
    add_test(NAME ${name}.${i}of${shares}
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/RunGTest.py $<TARGET_FILE:${name}> ${i} ${shares} 600)
    # A case has 600 seconds (the runner kills it then); the share as a whole gets more.
    set_tests_properties(${name}.${i}of${shares} PROPERTIES
        LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 3600 COST ${cost})
  endforeach()
endfunction()

# quelvar_bench(<name> SOURCES ... [DEPENDS ...]): a Google Benchmark executable (not a test).
function(quelvar_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUELVAR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# A copy of a library built with coverage instrumentation, for the fuzz targets: the same sources,
# options and dependencies, so libFuzzer is guided by the library's own branches. Made once, shared by
# every fuzz target that names it. Files one by one (no unity batch): a copy's objects hold every symbol
# of the library, so the original's objects are never pulled into a fuzz target beside them.
function(quelvar_fuzz_copy lib)
  set(copy fuzzcov_${lib})
  if(TARGET ${copy})
    return()
  endif()
  get_target_property(sources ${lib} SOURCES)
  get_target_property(dir ${lib} SOURCE_DIR)
  set(absolute "")
  foreach(source IN LISTS sources)
    if(IS_ABSOLUTE ${source})
      list(APPEND absolute ${source})
    else()
      list(APPEND absolute ${dir}/${source})
    endif()
  endforeach()
  add_library(${copy} STATIC EXCLUDE_FROM_ALL ${absolute})
  target_include_directories(${copy} PUBLIC $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${copy} PUBLIC $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
  target_compile_options(${copy} PRIVATE ${QUELVAR_WARNINGS} -fsanitize=fuzzer-no-link)
  get_target_property(deps ${lib} LINK_LIBRARIES)
  if(deps)
    target_link_libraries(${copy} PUBLIC ${deps})
  endif()
endfunction()

# quelvar_fuzz(<name> SOURCES ... [DEPENDS ...] [INSTRUMENT libs...] [CORPUS dir]): a libFuzzer target,
# run briefly as a test. The libraries named in INSTRUMENT are linked as instrumented copies, ahead of
# everything else, so the fuzzer sees the branches of the code it reaches there.
function(quelvar_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPENDS;INSTRUMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUELVAR_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(copies "")
  foreach(lib IN LISTS ARG_INSTRUMENT)
    quelvar_fuzz_copy(${lib})
    list(APPEND copies fuzzcov_${lib})
  endforeach()
  target_link_libraries(${name} PRIVATE ${copies} ${ARG_DEPENDS})
  set(corpus "")
  if(ARG_CORPUS)
    set(corpus ${ARG_CORPUS})
  endif()
  # New inputs go to the first folder: keep them in the build tree, never in the committed seeds.
  set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus-${name})
  file(MAKE_DIRECTORY ${work})
  # As a test, the target replays its committed seeds (each input once, a few seconds): whatever they
  # reached must still run clean. Searching for new inputs is scripts/fuzz's, or a configure with
  # QUELVAR_FUZZ_SECONDS set.
  set(limit -runs=0)
  if(DEFINED ENV{QUELVAR_FUZZ_SECONDS})
    set(limit -max_total_time=$ENV{QUELVAR_FUZZ_SECONDS})
  endif()
  add_test(NAME fuzz.${name}
      COMMAND ${name} ${limit} -rss_limit_mb=2048 -timeout=30 ${work} ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
function(quelvar_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
