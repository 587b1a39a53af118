# The build's rules, stated once; every module's CMakeLists.txt follows them.
#
# - A library is a folder. tovo_library(<target> [FOLDER <folder>]) builds every .cpp and .h
#   under <folder> (the CMakeLists' own folder by default) and its sub-folders, but for
#   tests/, testing/, fuzz/ and the folders of other libraries: a new file in the folder is
#   built into it, and a sub-folder of its own is a library only when a stanza names it. A
#   target is named after its folder (platform/json builds json, PelloraCore/session builds
#   PelloraCore_session). Only a test-support library that shares its testing/ folder with
#   another lists its files instead (SOURCES).
# - A library links exactly what its files include: PUBLIC_DEPS for what its headers include,
#   DEPS for what only its sources include, besides the system's libraries it uses. No link
#   goes unused, none is public that only sources need, and no file includes a header of a
#   library its target does not link (directly, or through what those publish). A library
#   linked for the symbols it defines rather than a header is marked TOVO_SYMBOLS_ONLY
#   (platform/ondemand).
# - The module map (cmake/TovoRanks.cmake) ranks every module folder: a library uses only
#   modules of a lower rank, its own family (the first folder under src/), and those
#   tovo_uses() lets it. Inside a module of several folders, a folder order binds its files
#   and its libraries: no file includes a header of a higher folder or of another peer, and
#   no library links one. Test programs and fuzzers may use any module.
# - Every production file under src/ (outside tests/, testing/ and fuzz/) belongs to a
#   library, unless tovo_not_made() says its library is left out of this configuration.
# - Tests are programs of their module (tovo_tests): a program takes the files of its
#   tests/ folders, or lists them where it shares a folder with another; a test file sits
#   in the tests/ sub-folder named like the folder of the code it tests. A test program (and
#   a fuzzer, and a program a test starts) links the libraries its files and the helper
#   headers they include include; its DEPS name only what no include shows (a test main,
#   the system's libraries, a library it needs for its symbols alone).
# tovo_check_layers(), run once every folder is added, refuses the configure step with the
# file or target at fault and what to change.
#
#   tovo_add_subfolders()                          adds every child folder that has a
#                                                  CMakeLists.txt, in name order; a folder
#                                                  that holds only libraries calls just this
#   tovo_library(<target> [FOLDER <folder>] [PUBLIC_DEPS ...] [DEPS ...] [EXCEPT <folder>...]
#                [SEPARATE ...] [SOURCES ...] [BATCH <n>])
#                                                  a library of its folder (above); EXCEPT
#                                                  leaves out sub-folders that are no
#                                                  library's (a plug-in module's sources);
#                                                  SOURCES adds files outside the folder, or
#                                                  lists a test-support library's; BATCH
#                                                  sets its files per unity batch (below)
#   tovo_tests(<target> [FOLDERS <folder>...] [SOURCES ...] [DEPS ...] [MAIN <target>]
#              [SEPARATE ...])                     the module's GoogleTest executable of the
#                                                  files under its FOLDERS (but those another
#                                                  target of the folder lists, or another
#                                                  program's deeper folder holds) and those
#                                                  it lists; MAIN names another test main
#                                                  (widget tests use tovo_widgets_test_main)
#   SEPARATE names sources that compile on their own, outside the unity batches (a file
#   whose file-local names repeat another file's, until they are renamed).
#   tovo_fuzzer(<name> SOURCES ... DEPS ... [DICT <file>] [CORPUS <folders>...]
#               [SECONDS <n>] [MAX_LEN <bytes>])
#                                                  a libFuzzer target over a reader of
#                                                  outside data, built in the sanitizer
#                                                  tree only; ctest runs it for its
#                                                  share of TOVO_FUZZ_BUDGET, SECONDS
#                                                  saying what it needs (default 3)
#   tovo_not_made(<file or folder>...)             files whose target this configuration
#                                                  leaves out (an option turned off)
#   tovo_program_pch(<target>...)                  a plain executable (an application, a
#                                                  helper program a test starts) shares a
#                                                  precompiled header; benchmarks get it
#                                                  from tovo_benchmarks_use_pch()
#
# Include paths are rooted at src/, so code includes "platform/runtime/Task.h" or
# "foundation/YDFoundation/Locked.h".

option(TOVO_WERROR "Treat warnings in our code as errors" OFF)
# Unity batches cut compile time nearly in half: every library and test program compiles
# its sources in batches, each batch one translation unit, so the headers they share are
# parsed once per batch. Names in anonymous namespaces (and file-level statics) must
# therefore be unique within a target; a file that cannot yet be is listed under
# SEPARATE. Turn it off (-DTOVO_UNITY=OFF) to compile file by file, as an IDE does.
option(TOVO_UNITY "Compile each target in unity batches" ON)
# Sixteen files a batch compile 15-20% quicker than two batches of eight, optimised and
# with the sanitizers. A tree keeps the size it was configured with in its cache.
set(TOVO_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")
# A library's batches are larger: 64 files compile in 70-80% of the time four batches of
# sixteen take optimised, and in half of it under the sanitizers. Test programs keep
# sixteen. Editing one file of a library recompiles its whole batch. A library whose
# files each take seconds on their own (the service contract's codecs) sets a
# smaller BATCH, so that no batch of it compiles for much over half a minute under the
# sanitizers: one such batch would otherwise be the longest step of a build, a minute and
# more on a loaded machine, with every core but one idle at its end.
set(TOVO_UNITY_LIBRARY_BATCH 64 CACHE STRING "Source files per unity batch of a library")
# Compiles and links share the memory that is free when the tree is configured, so that a
# build beside other work, or inside a memory limit, is never killed by the kernel halfway
# ("Subprocess killed" reads like broken code). A library's large batches (above) take the
# most, and so do those libraries' links. They run in a pool of their own that may hold at
# most half of the memory, and every other compile and link in a second pool over what the
# large ones leave; so the two pools together stay within the memory, whatever -j asks.
# Neither pool is ever under one job, and -j (TOVO_JOBS) still caps the whole. The figures
# per job are the largest peaks measured in each tree (every compile run alone under
# /usr/bin/time), with some room: under the sanitizers a large batch took up to 5.9 GB, any
# other compile 1.6 GB and the application library's link 2.2 GB; optimised, 1.8 GB and
# 1.3 GB.
include(${CMAKE_CURRENT_LIST_DIR}/TovoMemory.cmake)
if(TOVO_SANITIZE)
  set(TOVO_LARGE_BATCH_MB 6144 CACHE STRING "Memory one large library batch or its link may take (MB)")
  set(TOVO_JOB_MB 1792 CACHE STRING "Memory any other compile or link may take (MB)")
else()
  set(TOVO_LARGE_BATCH_MB 2048 CACHE STRING "Memory one large library batch or its link may take (MB)")
  set(TOVO_JOB_MB 1536 CACHE STRING "Memory any other compile or link may take (MB)")
endif()
set(TOVO_LARGE_BATCH_POOL tovo_large_batches)
set(TOVO_JOB_POOL tovo_jobs)
tovo_build_memory_mb(tovo_memory)
math(EXPR tovo_large_batches "${tovo_memory} / 2 / ${TOVO_LARGE_BATCH_MB}")
if(tovo_large_batches LESS 1)
  set(tovo_large_batches 1)
endif()
math(EXPR tovo_jobs "(${tovo_memory} - ${tovo_large_batches} * ${TOVO_LARGE_BATCH_MB}) / ${TOVO_JOB_MB}")
if(tovo_jobs LESS 1)
  set(tovo_jobs 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS ${TOVO_LARGE_BATCH_POOL}=${tovo_large_batches} ${TOVO_JOB_POOL}=${tovo_jobs})
# Every target made after this (all of them: the modules come later) compiles and links in
# the shared pool unless it is a large one.
set(CMAKE_JOB_POOL_COMPILE ${TOVO_JOB_POOL})
set(CMAKE_JOB_POOL_LINK ${TOVO_JOB_POOL})
message(STATUS "Build memory: ${tovo_memory} MB free; ${tovo_large_batches} large batch(es) and "
               "${tovo_jobs} other job(s) at a time")
# Precompiled headers (below) parse Qt, nlohmann/json and GoogleTest once per build
# instead of once per batch. Turn them off (-DTOVO_PCH=OFF) to measure what they save or
# when a tool cannot read clang's .pch files.
option(TOVO_PCH "Share precompiled headers across libraries, test programs and benchmarks" ON)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH TOVO_ROOT)
set(TOVO_SOURCE_ROOT ${TOVO_ROOT}/src)
include(${CMAKE_CURRENT_LIST_DIR}/TovoRanks.cmake)

function(tovo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Winvalid-pch -Wthread-safety)
  # "signals", "slots" and "emit" stay plain words; Qt code says Q_SIGNALS, Q_SLOTS, Q_EMIT.
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  if(TOVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TOVO_SANITIZE)
    # clang 14 cannot emit the function-type check into split coroutine functions
    # ("Cannot represent a difference across sections"), so that one check is off.
    # Coverage counters (fuzzer-no-link) let the fuzzers, which link these same
    # libraries, steer by the code they reach; plain programs ignore them. Only the
    # libraries and the fuzzers carry them: a fuzzer never runs a test program's or a
    # benchmark's code, and the counters cost a tenth of a test file's compile. Test
    # support libraries opt out (TOVO_NO_COVERAGE) with their precompiled header, which
    # must be built with the same flags.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-sanitize=function -fno-omit-frame-pointer
                           -fno-sanitize-recover=undefined
                           $<$<AND:$<IN_LIST:$<TARGET_PROPERTY:TYPE>,STATIC_LIBRARY;SHARED_LIBRARY>,$<NOT:$<BOOL:$<TARGET_PROPERTY:TOVO_NO_COVERAGE>>>>:-fsanitize=fuzzer-no-link>)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Links `target` to libraries that only some sessions need (FFmpeg, OpenCV, pocketsphinx,
# PulseAudio, libv4l2: imported targets) through `ondemand`, which binds them on their
# first call (src/platform/ondemand/OnDemand.h): of each imported target only its headers
# and compile options are taken. With TOVO_ONDEMAND off they are linked as they are, and
# `ondemand` still is, so that a feature may ask it whether its group loads.
function(tovo_link_on_demand target scope)
  foreach(library IN LISTS ARGN)
    if(NOT TOVO_ONDEMAND)
      target_link_libraries(${target} ${scope} ${library})
      continue()
    endif()
    get_target_property(folders ${library} INTERFACE_INCLUDE_DIRECTORIES)
    if(folders)
      target_include_directories(${target} SYSTEM ${scope} ${folders})
    endif()
    get_target_property(options ${library} INTERFACE_COMPILE_OPTIONS)
    if(options)
      target_compile_options(${target} ${scope} ${options})
    endif()
  endforeach()
  target_link_libraries(${target} ${scope} ondemand)
endfunction()

# Adds the child folders of the current folder that hold a CMakeLists.txt. Targets may
# link targets of folders added later (CMake resolves names at generate time), so no
# order is needed.
function(tovo_add_subfolders)
  # CONFIGURE_DEPENDS: a new module folder re-runs the configure step by itself, since the
  # build scripts configure only when a tree is new or its options change.
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# One precompiled header shared by every library and one by every test program:
# Qt and nlohmann/json dominate compile time, so they are parsed once per build.
#
# The headers are named as <pch/common.h> through the cmake/ folder on the include path,
# so the generated header that includes them reads the same in every clone; the targets
# that build them write the checksum ccache hashes in place of the .pch (make-pch.sh).
function(tovo_pch_target target)
  target_include_directories(${target} PRIVATE ${TOVO_ROOT}/cmake)
  if(TOVO_CCACHE_LAUNCHER)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${TOVO_ROOT}/cmake/pch/make-pch.sh;${CMAKE_SOURCE_DIR};${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# A precompiled header's own target, which the targets that use the header reuse
# (REUSE_FROM): an empty source compiled with HEADERS precompiled, as a target linking LINKS
# compiles; INCLUDES are folders its headers are found in. TESTS builds it as test code is
# built (no coverage counters, and no debug info in the sanitizer tree); NO_COVERAGE only
# leaves the counters out.
function(tovo_pch_carrier target)
  cmake_parse_arguments(ARG "TESTS;NO_COVERAGE" "" "INCLUDES;LINKS;HEADERS" ${ARGN})
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${target}.cpp CONTENT "// precompiled header carrier\n")
  add_library(${target} STATIC ${CMAKE_BINARY_DIR}/${target}.cpp)
  if(ARG_INCLUDES)
    target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  if(ARG_TESTS OR ARG_NO_COVERAGE)
    set_property(TARGET ${target} PROPERTY TOVO_NO_COVERAGE ON)
  endif()
  if(ARG_TESTS)
    tovo_test_debug_info(${target})
  endif()
  tovo_warnings(${target})
  target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
  tovo_pch_target(${target})
endfunction()

function(tovo_make_pch_targets)
  if(NOT TOVO_PCH OR TARGET tovo_pch)
    return()
  endif()
  tovo_pch_carrier(tovo_pch LINKS Qt6::Core nlohmann_json::nlohmann_json HEADERS <pch/common.h>)
  if(TOVO_BUILD_TESTS)
    tovo_pch_carrier(tovo_pch_tests TESTS
      LINKS Qt6::Core nlohmann_json::nlohmann_json GTest::gtest GTest::gmock
      HEADERS <pch/common.h> <pch/tests.h>)
  endif()
endfunction()

# In the sanitizer tree test code carries no debug info: GoogleTest names a failure's file
# and line itself, and a sanitizer's trace keeps the lines of the libraries, which stay at
# -g1. It takes a sixth off compiling test programs.
function(tovo_test_debug_info target)
  if(TOVO_SANITIZE)
    target_compile_options(${target} PRIVATE -g0)
  endif()
endfunction()

# Test code (test programs and the libraries only they link) shares the tests'
# precompiled header and, like it, carries no coverage counters and no debug info.
function(tovo_use_test_pch target)
  set_property(TARGET ${target} PROPERTY TOVO_NO_COVERAGE ON)
  tovo_test_debug_info(${target})
  if(TOVO_PCH)
    target_precompile_headers(${target} REUSE_FROM tovo_pch_tests)
  endif()
endfunction()

# Programs that are neither libraries nor test programs (the benchmarks, each one large
# file, the applications and the helper programs some tests start) share a precompiled
# header too, and so do the fuzzers: the module's own (tovo_module_pch) for one that links
# that module, the shared one otherwise (neither holds GoogleTest, whose `testing`
# namespace meets ours). An optimised build and the fuzzers reuse the libraries' headers as
# they are; in a sanitizer build a program's is built once more without the libraries'
# coverage counters, which programs do not carry. Which header a program takes is known
# once every module has made its own, so they are handed out after the last folder.
#
#   tovo_program_pch(<target>...)      tovo_fuzzer() does the same for its fuzzer
function(tovo_program_pch)
  tovo_later_pch(TOVO_PCH_PROGRAMS ${ARGN})
endfunction()

function(tovo_later_pch list)
  if(NOT TOVO_PCH)
    return()
  endif()
  get_property(deferred GLOBAL PROPERTY TOVO_LATER_PCH_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY TOVO_LATER_PCH_DEFERRED ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tovo_give_later_pch)
  endif()
  set_property(GLOBAL APPEND PROPERTY ${list} ${ARGN})
endfunction()

function(tovo_give_later_pch)
  get_property(modules GLOBAL PROPERTY TOVO_MODULE_PCHS)
  get_property(programs GLOBAL PROPERTY TOVO_PCH_PROGRAMS)
  get_property(fuzzers GLOBAL PROPERTY TOVO_PCH_FUZZERS)
  foreach(target IN LISTS programs fuzzers)
    set(module "")
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(candidate IN LISTS modules)
      tovo_reaches(reached ${candidate} ${links})
      if(reached)
        set(module ${candidate})
        break()
      endif()
    endforeach()
    if(module)
      set(reuse ${module}_pch)
    else()
      set(reuse tovo_pch)
    endif()
    if(TOVO_SANITIZE AND target IN_LIST programs)
      set(reuse ${reuse}_programs)
      if(NOT TARGET ${reuse})
        set(headers "")
        set(carrier_links Qt6::Core nlohmann_json::nlohmann_json)
        if(module)
          get_target_property(headers ${module} TOVO_MODULE_PCH_HEADERS)
          tovo_links(${module} public_deps private_deps)
          list(APPEND carrier_links ${public_deps})
        endif()
        tovo_pch_carrier(${reuse} NO_COVERAGE INCLUDES ${TOVO_SOURCE_ROOT} LINKS ${carrier_links}
                         HEADERS <pch/common.h> ${headers})
      endif()
    endif()
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${reuse})
    add_dependencies(${target} ${reuse})
  endforeach()
endfunction()

# Every executable of the calling folder but those named after EXCEPT; call it after the
# folder's last benchmark.
function(tovo_benchmarks_use_pch)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST ARG_EXCEPT)
      tovo_program_pch(${target})
    endif()
  endforeach()
endfunction()

# A module whose own headers pull in most of the stack below it (the application) shares a
# precompiled header of its own: the shared one and the lower modules' headers it names,
# built once per build type by <module>_pch for its libraries and by <module>_pch_tests
# (with the tests' header) for its test programs and test-support libraries. Call it after
# the folder's targets: it moves every target of the folder that links <module>, directly
# or through another library, from the shared header to the module's. Targets that do not
# link the module keep what they had, so no file sees a declaration its target could not
# link; programs and fuzzers take theirs later (tovo_program_pch). The headers are
# named by their path under src/, which keeps the generated header the same in every clone.
#
#   tovo_module_pch(<module> HEADERS <header under src/>...)
function(tovo_module_pch module)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  foreach(header IN LISTS ARG_HEADERS)
    set_property(GLOBAL APPEND PROPERTY TOVO_MODULE_PCH_FILES ${TOVO_SOURCE_ROOT}/${header})
  endforeach()
  if(NOT TOVO_PCH)
    return()
  endif()
  set(headers "")
  foreach(header IN LISTS ARG_HEADERS)
    list(APPEND headers <${header}>)
  endforeach()
  # The carriers compile as the module does: its include paths, definitions and flags,
  # from the libraries its headers use.
  tovo_links(${module} public_deps private_deps)
  set(carrier_links Qt6::Core nlohmann_json::nlohmann_json ${public_deps})
  set(carrier ${module}_pch)
  tovo_pch_carrier(${carrier} INCLUDES ${TOVO_SOURCE_ROOT} LINKS ${carrier_links}
                   HEADERS <pch/common.h> ${headers})
  # For the programs and fuzzers (tovo_give_later_pch), which take theirs at the end.
  set_property(TARGET ${module} PROPERTY TOVO_MODULE_PCH_HEADERS ${headers})
  set_property(GLOBAL APPEND PROPERTY TOVO_MODULE_PCHS ${module})
  set(tests_carrier "")
  if(TOVO_BUILD_TESTS)
    set(tests_carrier ${module}_pch_tests)
    tovo_pch_carrier(${tests_carrier} TESTS INCLUDES ${TOVO_SOURCE_ROOT}
                     LINKS ${carrier_links} GTest::gtest GTest::gmock
                     HEADERS <pch/common.h> <pch/tests.h> ${headers})
  endif()

  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(target STREQUAL module)
      set(links ON)
    else()
      tovo_links(${target} public private)
      tovo_reaches(links ${module} ${public} ${private})
    endif()
    if(NOT links)
      continue()
    endif()
    # The property names the header to reuse; setting it again replaces the shared one
    # (the dependency on it stays, and is built anyway for the modules below).
    if(reused STREQUAL "tovo_pch")
      set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${carrier})
      add_dependencies(${target} ${carrier})
    elseif(reused STREQUAL "tovo_pch_tests" AND tests_carrier)
      set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${tests_carrier})
      add_dependencies(${target} ${tests_carrier})
    endif()
  endforeach()
endfunction()

# Records a target for the layer check: its home folder (HOME, or the common folder of its
# sources), which holds the files it owns, and its kind (library or tests).
function(tovo_register target kind)
  cmake_parse_arguments(ARG "" "HOME" "" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  set(home "${ARG_HOME}")
  if(home STREQUAL "")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
                 OUTPUT_VARIABLE absolute)
      cmake_path(GET absolute PARENT_PATH folder)
      if(home STREQUAL "")
        set(home ${folder})
      else()
        # Shorten the home to the common folder of every source.
        while(NOT folder MATCHES "^${home}(/|$)")
          cmake_path(GET home PARENT_PATH home)
        endwhile()
      endif()
    endforeach()
  endif()
  set_property(TARGET ${target} PROPERTY TOVO_HOME ${home})
  set_property(TARGET ${target} PROPERTY TOVO_HOMES ${home})
  set_property(TARGET ${target} PROPERTY TOVO_KIND ${kind})
  set_property(GLOBAL APPEND PROPERTY TOVO_TARGETS ${target})
endfunction()

# A library's files: every .cpp and .h under its folder, its sub-folders included, but for
# tests/, testing/ and fuzz/ and the folders of other libraries. Called at the end of the
# folder that made the library, when every library below it is known; a file added there
# re-runs the configure step (CONFIGURE_DEPENDS).
function(tovo_collect_sources target)
  get_target_property(folder ${target} TOVO_HOME)
  get_property(folders GLOBAL PROPERTY TOVO_LIBRARY_FOLDERS)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  set(sources "")
  set(compiled OFF)
  foreach(file IN LISTS found)
    file(RELATIVE_PATH relative ${folder} ${file})
    if(relative MATCHES "(^|/)(tests|testing|fuzz)/")
      continue()
    endif()
    set(inner OFF)
    foreach(other IN LISTS folders)
      string(LENGTH "${other}" other_length)
      string(LENGTH "${folder}" length)
      string(FIND "${file}" "${other}/" at)
      if(other_length GREATER length AND at EQUAL 0)
        set(inner ON)
        break()
      endif()
    endforeach()
    if(NOT inner)
      list(APPEND sources ${file})
      if(file MATCHES "\\.cpp$")
        set(compiled ON)
      endif()
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${sources})
  if(NOT compiled)
    # Headers alone: CMake cannot tell their language where no precompiled header does.
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  endif()
endfunction()

# tovo_library(<target> ...): see the rules at the top of this file.
function(tovo_library target)
  cmake_parse_arguments(ARG "" "FOLDER;BATCH" "SOURCES;PUBLIC_DEPS;DEPS;SEPARATE;EXCEPT" ${ARGN})
  tovo_make_pch_targets()
  # Test support stays static even then: GoogleTest exists here only as a static library,
  # and a copy of it in two shared objects runs its destructors twice.
  if(TOVO_SHARED AND NOT target MATCHES "(_testing|_test_main|_test_support)$")
    add_library(${target} SHARED ${ARG_SOURCES} ${ARG_SEPARATE})
    # Nothing is exported selectively, and without the <target>_EXPORTS define the
    # objects compile exactly as in a static build and share its precompiled header.
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  else()
    add_library(${target} STATIC ${ARG_SOURCES} ${ARG_SEPARATE})
  endif()
  target_include_directories(${target} PUBLIC ${TOVO_SOURCE_ROOT})
  target_link_libraries(${target} PUBLIC Qt6::Core nlohmann_json::nlohmann_json ${ARG_PUBLIC_DEPS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  tovo_warnings(${target})
  tovo_unity(${target} ${ARG_SEPARATE})
  if(NOT ARG_BATCH)
    set(ARG_BATCH ${TOVO_UNITY_LIBRARY_BATCH})
  endif()
  set_property(TARGET ${target} PROPERTY TOVO_UNITY_BATCH ${ARG_BATCH})
  if(TOVO_PCH)
    target_precompile_headers(${target} REUSE_FROM tovo_pch)
  endif()
  if(ARG_FOLDER OR NOT ARG_SOURCES)
    if(NOT ARG_FOLDER)
      set(ARG_FOLDER .)
    endif()
    cmake_path(ABSOLUTE_PATH ARG_FOLDER BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
               OUTPUT_VARIABLE folder)
    string(REGEX REPLACE "/$" "" folder "${folder}")
    set_property(GLOBAL APPEND PROPERTY TOVO_LIBRARY_FOLDERS ${folder})
    foreach(except IN LISTS ARG_EXCEPT)
      set_property(GLOBAL APPEND PROPERTY TOVO_LIBRARY_FOLDERS ${folder}/${except})
    endforeach()
    tovo_register(${target} library HOME ${folder})
    # The deferred call's arguments are read when it runs, so the name is written into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tovo_collect_sources [[${target}]])")
  else()
    tovo_register(${target} library)
  endif()
endfunction()

function(tovo_tests target)
  if(NOT TOVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAIN" "SOURCES;FOLDERS;DEPS;SEPARATE" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN tovo_test_main)
  endif()
  tovo_make_pch_targets()
  add_executable(${target} ${ARG_SOURCES} ${ARG_SEPARATE})
  set(home "")
  if(ARG_FOLDERS)
    # The program's files are its folders' (collected at the end of this folder, less
    # those another target of it lists), beside any it lists; its home holds them all.
    set(folders "")
    foreach(folder IN LISTS ARG_FOLDERS)
      cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
                 OUTPUT_VARIABLE absolute)
      string(REGEX REPLACE "/$" "" absolute "${absolute}")
      list(APPEND folders ${absolute})
    endforeach()
    set_property(TARGET ${target} PROPERTY TOVO_TEST_FOLDERS ${folders})
    set_property(DIRECTORY APPEND PROPERTY TOVO_FOLDER_TEST_PROGRAMS ${target})
    set(places ${folders})
    foreach(source IN LISTS ARG_SOURCES)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
                 OUTPUT_VARIABLE absolute)
      cmake_path(GET absolute PARENT_PATH folder)
      list(APPEND places ${folder})
    endforeach()
    foreach(place IN LISTS places)
      if(home STREQUAL "")
        set(home ${place})
      endif()
      while(NOT place MATCHES "^${home}(/|$)")
        cmake_path(GET home PARENT_PATH home)
      endwhile()
    endforeach()
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tovo_collect_test_sources [[${target}]])")
  endif()
  # Every test main runs over the test support (the event loop, tasks run to their end),
  # so every test program may use it.
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ${ARG_MAIN} tovo_test_support GTest::gtest GTest::gmock)
  tovo_warnings(${target})
  tovo_unity(${target} ${ARG_SEPARATE})
  tovo_use_test_pch(${target})
  tovo_register(${target} tests HOME "${home}")
  if(ARG_FOLDERS)
    # Its files are its folders' alone: the helper headers beside them, not every unlisted
    # one under the common folder of two siblings (which would have it link their users).
    list(REMOVE_DUPLICATES places)
    set_property(TARGET ${target} PROPERTY TOVO_HOMES ${places})
  endif()
  # One process runs every test of the program: starting a process per test costs more
  # than the tests themselves, most of all under the sanitizers. GoogleTest's own output
  # names each failing test; --gtest_filter runs one by hand.
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS unit)
  tovo_test_limit(${target} 900)
endfunction()

# A test program's time limit, ctest's and the one its watchdog knows, so that shortly
# before ctest would kill it in silence it prints where it was and aborts.
function(tovo_test_limit test seconds)
  get_property(environment TEST ${test} PROPERTY ENVIRONMENT)
  list(FILTER environment EXCLUDE REGEX "^TOVO_TEST_TIMEOUT=")
  list(APPEND environment "TOVO_TEST_TIMEOUT=${seconds}")
  set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds} ENVIRONMENT "${environment}")
endfunction()

# A test program's files from its FOLDERS: every .cpp under them that no other target of this
# folder lists and no other program's deeper folder holds (a helper header there is the
# folder's, as any unlisted one).
function(tovo_collect_test_sources target)
  get_target_property(folders ${target} TOVO_TEST_FOLDERS)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  get_property(programs DIRECTORY PROPERTY TOVO_FOLDER_TEST_PROGRAMS)
  get_property(not_made GLOBAL PROPERTY TOVO_NOT_MADE)
  set(taken "")
  foreach(other IN LISTS targets)
    if(other STREQUAL target)
      continue()
    endif()
    get_target_property(sources ${other} SOURCES)
    if(sources)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
                   OUTPUT_VARIABLE absolute)
        list(APPEND taken ${absolute})
      endforeach()
    endif()
  endforeach()
  set(deeper "")
  foreach(program IN LISTS programs)
    if(NOT program STREQUAL target)
      get_target_property(program_folders ${program} TOVO_TEST_FOLDERS)
      list(APPEND deeper ${program_folders})
    endif()
  endforeach()
  set(files "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp)
    foreach(file IN LISTS found)
      if(file IN_LIST taken OR file IN_LIST not_made)
        continue()
      endif()
      set(inner OFF)
      string(LENGTH "${folder}" length)
      foreach(other IN LISTS deeper)
        string(LENGTH "${other}" other_length)
        string(FIND "${file}" "${other}/" at)
        if(other_length GREATER length AND at EQUAL 0)
          set(inner ON)
        endif()
      endforeach()
      if(NOT inner)
        list(APPEND files ${file})
      endif()
    endforeach()
  endforeach()
  target_sources(${target} PRIVATE ${files})
endfunction()

# For test programs that run Chromium (the web engine): it is not built with our
# sanitizers, and its own sized deletes and process-lifetime allocations read as faults
# there. Our code in those programs is still checked for every other error. The engine's
# module is linked into a "PlugIns" folder beside the program (a symbolic link, so that it
# follows the module when only the module is built again), where the sign-in window looks
# for it as it does beside `pellora`.
function(tovo_tests_hosting_web_engine target)
  if(NOT TARGET ${target})
    return()
  endif()
  add_dependencies(${target} webauth_engine)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/PlugIns
    COMMAND ${CMAKE_COMMAND} -E rm -f $<TARGET_FILE_DIR:${target}>/PlugIns/$<TARGET_FILE_NAME:webauth_engine>
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:webauth_engine>
            $<TARGET_FILE_DIR:${target}>/PlugIns/$<TARGET_FILE_NAME:webauth_engine>
    VERBATIM)
  if(TOVO_SANITIZE AND TEST ${target})
    set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_init_order=1:new_delete_type_mismatch=0")
  endif()
endfunction()

# Turns unity batches on for a target; the sources after the target stay out of them.
# The batches are written by the build itself, once every folder is added (so sources a
# CMakeLists adds later with target_sources are batched too), each including its sources
# by their path under src/: CMake's own batches name them by absolute path, so a clone in
# another folder could never reuse a compile from the cache.
function(tovo_unity target)
  if(TOVO_UNITY)
    set_property(TARGET ${target} PROPERTY TOVO_UNITY ON)
    get_property(deferred GLOBAL PROPERTY TOVO_UNITY_DEFERRED)
    if(NOT deferred)
      set_property(GLOBAL PROPERTY TOVO_UNITY_DEFERRED ON)
      cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tovo_write_unity_batches)
    endif()
    if(ARGN)
      set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
endfunction()

# Writes every batched target's unity files and makes them its sources in place of the
# files they include. A file outside src/ (generated, or an application's), one marked
# SKIP_UNITY_BUILD_INCLUSION, one with compile flags of its own or one that includes its moc
# output compiles alone as before. Files are rewritten only when their
# text changes, so configuring again rebuilds nothing.
function(tovo_write_unity_batches)
  get_property(targets GLOBAL PROPERTY TOVO_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} TOVO_UNITY)
    if(NOT unity)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(kept "")
    set(batch "")
    set(count 0)
    set(index 0)
    set(folder ${CMAKE_BINARY_DIR}/unity/${target})
    get_target_property(size ${target} TOVO_UNITY_BATCH)
    if(NOT size)
      set(size ${TOVO_UNITY_BATCH})
    endif()
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE file)
      # As CMake's own batches do, a file with flags of its own compiles alone.
      set(skip OFF)
      foreach(property IN ITEMS SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS
                                COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${file} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(skip ON)
        endif()
      endforeach()
      # A file that includes its own moc output must stay a source of its own: the
      # meta-object compiler only scans a target's listed sources.
      if(file MATCHES "\\.cpp$" AND EXISTS ${file})
        file(STRINGS ${file} moc_includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.moc\"")
        if(moc_includes)
          set(skip ON)
        endif()
      endif()
      string(FIND "${file}" "${TOVO_SOURCE_ROOT}/" under)
      if(NOT file MATCHES "\\.cpp$" OR NOT under EQUAL 0 OR skip)
        list(APPEND kept ${file})
        continue()
      endif()
      file(RELATIVE_PATH relative ${TOVO_SOURCE_ROOT} ${file})
      string(APPEND batch "#include \"${relative}\"\n")
      math(EXPR count "${count} + 1")
      if(count EQUAL size)
        file(CONFIGURE OUTPUT ${folder}/unity_${index}.cpp CONTENT "${batch}")
        list(APPEND kept ${folder}/unity_${index}.cpp)
        math(EXPR index "${index} + 1")
        set(batch "")
        set(count 0)
      endif()
    endforeach()
    if(count GREATER 0)
      file(CONFIGURE OUTPUT ${folder}/unity_${index}.cpp CONTENT "${batch}")
      list(APPEND kept ${folder}/unity_${index}.cpp)
    endif()
    # A library whose files fill more than a test program's batch.
    math(EXPR batched "${index} * ${size} + ${count}")
    if(size GREATER TOVO_UNITY_BATCH AND batched GREATER TOVO_UNITY_BATCH)
      # Its link is the heaviest too (2.2 GB for the application's library under the
      # sanitizers), so it waits in the same pool.
      set_property(TARGET ${target} PROPERTY JOB_POOL_COMPILE ${TOVO_LARGE_BATCH_POOL})
      set_property(TARGET ${target} PROPERTY JOB_POOL_LINK ${TOVO_LARGE_BATCH_POOL})
    endif()
    set_property(TARGET ${target} PROPERTY TOVO_LISTED_SOURCES ${sources})
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  endforeach()
endfunction()

# Every fuzzer together runs for at most this long in ctest, so the test phase stays
# bounded as fuzzers are added. A fuzzer's SECONDS say what it needs beside the others,
# by how many inputs a second it runs under the sanitizers: two seconds give a reader of
# small texts tens of thousands, while a reader of media or speech, at a few dozen a
# second or fewer, needs far longer for a useful number. When their sum is over the
# budget each gets a share in proportion, but never less than TOVO_FUZZ_MIN_SECONDS; the
# shares of the others make up for those raised to it, so that together they keep to the
# budget. Run one by hand, or raise the budget, to fuzz longer.
set(TOVO_FUZZ_BUDGET 300 CACHE STRING "Seconds of fuzzing shared by every fuzzer in ctest")
set(TOVO_FUZZ_MIN_SECONDS 2 CACHE STRING "Fewest seconds a fuzzer runs in ctest")

function(tovo_share_fuzz_budget)
  get_property(fuzzers GLOBAL PROPERTY TOVO_FUZZERS)
  # Those whose share in proportion falls under the minimum take the minimum, and the rest
  # share what is left, until no share falls under it.
  set(open ${fuzzers})
  set(left ${TOVO_FUZZ_BUDGET})
  while(TRUE)
    set(wanted 0)
    foreach(fuzzer IN LISTS open)
      get_target_property(seconds ${fuzzer} TOVO_FUZZ_WANTED)
      math(EXPR wanted "${wanted} + ${seconds}")
    endforeach()
    set(raised "")
    if(wanted GREATER left)
      foreach(fuzzer IN LISTS open)
        get_target_property(seconds ${fuzzer} TOVO_FUZZ_WANTED)
        math(EXPR share "${seconds} * ${left} / ${wanted}")
        if(share LESS TOVO_FUZZ_MIN_SECONDS)
          list(APPEND raised ${fuzzer})
        endif()
      endforeach()
    endif()
    if(NOT raised)
      break()
    endif()
    foreach(fuzzer IN LISTS raised)
      set_property(TARGET ${fuzzer} PROPERTY TOVO_FUZZ_SECONDS ${TOVO_FUZZ_MIN_SECONDS})
      list(REMOVE_ITEM open ${fuzzer})
      math(EXPR left "${left} - ${TOVO_FUZZ_MIN_SECONDS}")
    endforeach()
  endwhile()
  foreach(fuzzer IN LISTS open)
    get_target_property(seconds ${fuzzer} TOVO_FUZZ_WANTED)
    if(wanted GREATER left)
      math(EXPR seconds "${seconds} * ${left} / ${wanted}")
    endif()
    set_property(TARGET ${fuzzer} PROPERTY TOVO_FUZZ_SECONDS ${seconds})
  endforeach()
endfunction()

# A fuzzer links the libraries it reads through, which the sanitizer tree already builds
# with coverage, so nothing is compiled twice. New inputs it finds go to the build
# folder, never to the sources; a crash leaves its input in <build>/fuzz/<name>/artifacts.
function(tovo_fuzzer name)
  if(NOT TOVO_BUILD_TESTS OR NOT TOVO_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  cmake_parse_arguments(ARG "" "DICT;SECONDS;MAX_LEN" "SOURCES;DEPS;CORPUS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 3)
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 8192)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  tovo_warnings(${name})
  # The harness instantiates the readers' header templates: count its code too.
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  tovo_register(${name} tests)
  # Compiled as the libraries are, so it reuses their precompiled header.
  tovo_later_pch(TOVO_PCH_FUZZERS ${name})

  set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${work}/corpus ${work}/artifacts)
  set_property(TARGET ${name} PROPERTY TOVO_FUZZ_WANTED ${ARG_SECONDS})
  get_property(fuzzers GLOBAL PROPERTY TOVO_FUZZERS)
  if(NOT fuzzers)
    # The share is known once every folder has added its fuzzers.
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tovo_share_fuzz_budget)
  endif()
  set_property(GLOBAL APPEND PROPERTY TOVO_FUZZERS ${name})
  set(options -max_total_time=$<TARGET_PROPERTY:${name},TOVO_FUZZ_SECONDS> -max_len=${ARG_MAX_LEN} -timeout=10
              -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=${work}/artifacts/)
  if(ARG_DICT)
    cmake_path(ABSOLUTE_PATH ARG_DICT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND options -dict=${ARG_DICT})
  endif()
  set(corpora ${work}/corpus)
  foreach(folder IN LISTS ARG_CORPUS)
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND corpora ${folder})
  endforeach()
  add_test(NAME fuzz.${name} COMMAND ${name} ${options} ${corpora})
  set_tests_properties(fuzz.${name} PROPERTIES
    TIMEOUT 300 LABELS fuzz ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# What a target links, as CMake holds it: <public_out> what its headers may use (its
# INTERFACE_LINK_LIBRARIES, every PUBLIC and INTERFACE link), <private_out> what only its
# sources may (the rest of its LINK_LIBRARIES). So the layer check and the precompiled
# headers read the links themselves, whichever call made them (tovo_library's
# PUBLIC_DEPS and DEPS, or a target_link_libraries beside a later target_sources). A
# static library's PRIVATE links stand in its interface as $<LINK_ONLY:...>; those, and
# the ::@ markers of links made from another folder, are not public uses; any other
# generator expression is left out. Once tovo_check_layers has read every target's links
# (all made by then), the lists are kept on the target.
function(tovo_links target public_out private_out)
  get_target_property(read ${target} TOVO_LINKS_READ)
  if(read)
    get_target_property(public ${target} TOVO_PUBLIC_DEPS)
    get_target_property(private ${target} TOVO_PRIVATE_DEPS)
    set(${public_out} ${public} PARENT_SCOPE)
    set(${private_out} ${private} PARENT_SCOPE)
    return()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  get_target_property(linked ${target} LINK_LIBRARIES)
  if(NOT interface)
    set(interface "")
  endif()
  if(NOT linked)
    set(linked "")
  endif()
  set(public "")
  foreach(item IN LISTS interface)
    if(NOT item MATCHES "^(::@|\\$<)")
      list(APPEND public ${item})
    endif()
  endforeach()
  set(private "")
  foreach(item IN LISTS linked)
    if(NOT item MATCHES "^(::@|\\$<)" AND NOT item IN_LIST public)
      list(APPEND private ${item})
    endif()
  endforeach()
  set(${public_out} ${public} PARENT_SCOPE)
  set(${private_out} ${private} PARENT_SCOPE)
endfunction()

# Sets <out> ON when one of the links is a registered target whose headers reach <module>
# (tovo_public_closure), directly or through another library.
function(tovo_reaches out module)
  set(${out} OFF PARENT_SCOPE)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      get_target_property(registered ${dep} TOVO_KIND)
      if(registered)
        tovo_public_closure(${dep} closure)
        if(module IN_LIST closure)
          set(${out} ON PARENT_SCOPE)
          return()
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# The targets a target's headers may use: itself and, transitively, its public links.
function(tovo_public_closure target out)
  set(result ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    tovo_links(${current} deps private_deps)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep} AND NOT dep IN_LIST result)
        get_target_property(registered ${dep} TOVO_KIND)
        if(registered)
          list(APPEND result ${dep})
          list(APPEND queue ${dep})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Gives every registered target the folder of the module map it belongs to (the longest
# listed folder holding its home) and that folder's rank; a target in an unlisted folder
# is a fault.
function(tovo_place_targets out)
  get_property(folders GLOBAL PROPERTY TOVO_RANK_FOLDERS)
  get_property(targets GLOBAL PROPERTY TOVO_TARGETS)
  set(faults "")
  foreach(target IN LISTS targets)
    get_target_property(home ${target} TOVO_HOME)
    file(RELATIVE_PATH relative ${TOVO_SOURCE_ROOT} ${home})
    set(best "")
    set(best_length 0)
    foreach(folder IN LISTS folders)
      string(FIND "${relative}/" "${folder}/" at)
      string(LENGTH "${folder}" length)
      if(at EQUAL 0 AND length GREATER best_length)
        set(best ${folder})
        set(best_length ${length})
      endif()
    endforeach()
    if(best STREQUAL "")
      list(APPEND faults "${target} (src/${relative}): its folder has no rank in the module map, so add it to cmake/TovoRanks.cmake (tovo_rank) and give it a line in docs/modules.md")
    else()
      get_property(rank GLOBAL PROPERTY TOVO_RANK_OF_${best})
      set_property(TARGET ${target} PROPERTY TOVO_FOLDER ${best})
      set_property(TARGET ${target} PROPERTY TOVO_RANK ${rank})
    endif()
  endforeach()
  set(${out} ${faults} PARENT_SCOPE)
endfunction()

# Why <target> may not use <other> by the module map's ranks, or "" when it may. Ranks
# bind libraries; test programs and fuzzers are leaves that nothing links, so they may
# reach any module (a contract test runs over the real transport).
function(tovo_rank_verdict target other out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(kind ${target} TOVO_KIND)
  if(NOT kind STREQUAL "library")
    return()
  endif()
  get_target_property(rank ${target} TOVO_RANK)
  get_target_property(other_rank ${other} TOVO_RANK)
  if(rank STREQUAL "rank-NOTFOUND" OR other_rank STREQUAL "other_rank-NOTFOUND"
     OR other_rank LESS rank)
    return()
  endif()
  get_target_property(folder ${target} TOVO_FOLDER)
  get_target_property(other_folder ${other} TOVO_FOLDER)
  list(GET TOVO_RANKS ${rank} rank_name)
  list(GET TOVO_RANKS ${other_rank} other_rank_name)
  if(other_rank GREATER rank)
    set(${out} "${other} (${other_folder}, rank ${other_rank_name}) is above ${target} (${folder}, rank ${rank_name})" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/.*" "" family "${folder}")
  string(REGEX REPLACE "/.*" "" other_family "${other_folder}")
  if(family STREQUAL other_family)
    return()
  endif()
  get_property(uses GLOBAL PROPERTY TOVO_USES_OF_${folder})
  foreach(used IN LISTS uses)
    string(FIND "${other_folder}/" "${used}/" at)
    if(at EQUAL 0)
      return()
    endif()
  endforeach()
  set(${out} "${other} (${other_folder}) stands beside ${target} (${folder}) at rank ${rank_name}, and cmake/TovoRanks.cmake does not let ${folder} use it (tovo_uses)" PARENT_SCOPE)
endfunction()

# The layer rule, checked at configure time so that it holds as the code grows:
# - every target's folder has a rank in the module map (cmake/TovoRanks.cmake);
# - no library links, and no file of a library includes a header of, a module above its
#   rank, or one beside it that the map does not let it use (test programs and fuzzers
#   may use any module);
# - a file may include a header of another module only if its target links that module
#   (a header only through a public link, since its includers see what it includes);
#   the links are the targets' own (tovo_links), read once every folder is added;
# - inside a module with a folder order (tovo_folder_order), every folder of its code
#   has a level, and no file of its libraries includes a header of a higher folder.
# Files whose target this configuration leaves out on purpose (an option turned off):
# the layer check sees them again in a configuration that makes that target.
function(tovo_not_made)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE file)
    if(IS_DIRECTORY ${file})
      file(GLOB_RECURSE files ${file}/*.h ${file}/*.cpp)
      set_property(GLOBAL APPEND PROPERTY TOVO_NOT_MADE ${files})
    else()
      set_property(GLOBAL APPEND PROPERTY TOVO_NOT_MADE ${file})
    endif()
  endforeach()
endfunction()

# Every production file of src/ (outside tests/, testing/ and fuzz/) in a module that makes
# libraries lies in the folder of one, so that none is left out of the build or the layer
# check: a file added where no library is (a module's folder of library folders) is named
# here. A module without a library (the plug-in's interface, headers alone), the module
# precompiled headers and the files of targets this configuration does not make are
# exempt.
function(tovo_check_every_file_built homes out)
  set(faults ${${out}})
  get_property(not_made GLOBAL PROPERTY TOVO_NOT_MADE)
  get_property(library_folders GLOBAL PROPERTY TOVO_LIBRARY_FOLDERS)
  get_property(pch_headers GLOBAL PROPERTY TOVO_MODULE_PCH_FILES)
  file(GLOB_RECURSE found ${TOVO_SOURCE_ROOT}/*.h ${TOVO_SOURCE_ROOT}/*.cpp)
  foreach(file IN LISTS found)
    file(RELATIVE_PATH relative ${TOVO_SOURCE_ROOT} ${file})
    if(relative MATCHES "(^|/)(tests|testing|fuzz)/" OR file IN_LIST not_made OR file IN_LIST pch_headers)
      continue()
    endif()
    tovo_owner("${homes}" ${file} owner)
    if(NOT owner STREQUAL "")
      continue()
    endif()
    # The module: the first folder under src/, or the second under a family of several.
    string(REGEX MATCH "^(platform|foundation|service-contract|edit-model|design-system)/[^/]+|^[^/]+" module "${relative}")
    set(has_library OFF)
    foreach(folder IN LISTS library_folders)
      string(FIND "${folder}/" "${TOVO_SOURCE_ROOT}/${module}/" at)
      if(at EQUAL 0)
        set(has_library ON)
        break()
      endif()
    endforeach()
    if(has_library)
      list(APPEND faults "src/${relative}: no library's folder holds it, so move it into the folder of the library it belongs to (or give its folder a tovo_library stanza)")
    endif()
  endforeach()
  set(${out} ${faults} PARENT_SCOPE)
endfunction()

# The test programs a helper header binds to: those whose listed files share its folder.
# One in the tests/ folder itself is the whole tests/ tree's, and binds to none.
function(tovo_helper_programs header out)
  cmake_path(GET header PARENT_PATH folder)
  if(folder MATCHES "/tests$")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(MD5 key "${folder}")
  get_property(programs GLOBAL PROPERTY TOVO_FOLDER_PROGRAMS_${key})
  if(programs)
    list(REMOVE_DUPLICATES programs)
  endif()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

# The project's headers a file includes that exist, named from src/: as written, or beside
# the file for a name that is not rooted at src/.
function(tovo_included_headers file out)
  set(found "")
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  cmake_path(GET file PARENT_PATH folder)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    if(EXISTS ${TOVO_SOURCE_ROOT}/${included})
      list(APPEND found ${included})
    elseif(EXISTS ${folder}/${included} AND NOT included MATCHES "\\.moc$")
      cmake_path(ABSOLUTE_PATH included BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE beside)
      file(RELATIVE_PATH rooted ${TOVO_SOURCE_ROOT} ${beside})
      list(APPEND found ${rooted})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The target a header is of: the one that lists it, else the one whose home holds it
# ("" for none).
function(tovo_header_owner homes header out)
  string(MD5 key "${header}")
  get_property(owner GLOBAL PROPERTY TOVO_LISTED_BY_${key})
  if(NOT owner)
    tovo_owner("${homes}" ${header} owner)
  endif()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# The targets whose headers a helper header includes (its own includes, not theirs).
function(tovo_helper_uses homes header out)
  set(uses "")
  tovo_included_headers(${header} includes)
  foreach(included IN LISTS includes)
    tovo_header_owner("${homes}" ${TOVO_SOURCE_ROOT}/${included} owner)
    if(NOT owner STREQUAL "")
      list(APPEND uses ${owner})
    endif()
  endforeach()
  if(uses)
    list(REMOVE_DUPLICATES uses)
  endif()
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

function(tovo_check_layers)
  tovo_check_folder_rules()
  tovo_check_owner_rules()
  tovo_check_link_rules()
  get_property(targets GLOBAL PROPERTY TOVO_TARGETS)
  get_property(not_made GLOBAL PROPERTY TOVO_NOT_MADE)
  # Every link is made by now: read each target's lists once, and keep them for the check
  # and for the precompiled headers handed out after it.
  foreach(target IN LISTS targets)
    tovo_links(${target} public_deps private_deps)
    set_property(TARGET ${target} PROPERTY TOVO_PUBLIC_DEPS ${public_deps})
    set_property(TARGET ${target} PROPERTY TOVO_PRIVATE_DEPS ${private_deps})
    set_property(TARGET ${target} PROPERTY TOVO_LINKS_READ ON)
  endforeach()
  tovo_place_targets(faults)
  set(unplaced "")
  set(owned "")
  foreach(target IN LISTS targets)
    get_target_property(target_homes ${target} TOVO_HOMES)
    foreach(home IN LISTS target_homes)
      list(APPEND owned "${home}|${target}")
    endforeach()
  endforeach()
  set(checked ${targets})
  tovo_sorted_homes(homes ${owned})
  tovo_check_every_file_built("${homes}" faults)

  # Every listed source, by target: a file another target lists is that target's, even
  # when both share a home (two test programs in one tests/ folder).
  set(listed "")
  foreach(target IN LISTS checked)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE file)
      list(APPEND listed ${file})
      # The test programs whose listed files lie in each folder: a helper header there
      # is theirs.
      get_target_property(listing_kind ${target} TOVO_KIND)
      if(listing_kind STREQUAL "tests")
        cmake_path(GET file PARENT_PATH listed_folder)
        string(MD5 folder_key "${listed_folder}")
        set_property(GLOBAL APPEND PROPERTY TOVO_FOLDER_PROGRAMS_${folder_key} ${target})
      endif()
      # A listed header belongs to the target that lists it, even where its folder is
      # another's home too (two libraries in one folder).
      if(file MATCHES "\\.h$")
        string(MD5 key "${file}")
        set_property(GLOBAL PROPERTY TOVO_LISTED_BY_${key} ${target})
      endif()
    endforeach()
  endforeach()

  # Test programs, their helper programs and fuzzers link the libraries whose headers their
  # files include, and those of the helper headers (in a tests/ folder) they include in
  # turn: a test's stanza names only what no include shows (its main, the system's
  # libraries, a library it needs for its symbols alone).
  foreach(target IN LISTS checked)
    get_target_property(kind ${target} TOVO_KIND)
    if(NOT kind STREQUAL "tests")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(queue "")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE file)
      if(file MATCHES "\\.(h|cpp)$" AND EXISTS ${file})
        list(APPEND queue ${file})
      endif()
    endforeach()
    # and the helper headers of its home that it owns (those no target lists)
    get_target_property(target_homes ${target} TOVO_HOMES)
    foreach(owned_home IN LISTS target_homes)
      file(GLOB_RECURSE helpers ${owned_home}/*.h)
      foreach(helper IN LISTS helpers)
        if(NOT helper IN_LIST listed)
          tovo_owner("${homes}" ${helper} helper_owner)
          if(helper_owner STREQUAL target)
            list(APPEND queue ${helper})
          endif()
        endif()
      endforeach()
    endforeach()
    set(walked "")
    set(uses "")
    while(queue)
      list(POP_FRONT queue file)
      if(file IN_LIST walked)
        continue()
      endif()
      list(APPEND walked ${file})
      tovo_included_headers(${file} includes)
      foreach(included IN LISTS includes)
        set(header ${TOVO_SOURCE_ROOT}/${included})
        tovo_header_owner("${homes}" ${header} owner)
        set(owner_kind "")
        if(NOT owner STREQUAL "")
          get_target_property(owner_kind ${owner} TOVO_KIND)
        endif()
        if(owner_kind STREQUAL "library")
          list(APPEND uses ${owner})
        elseif(included MATCHES "(^|/)tests/")
          list(APPEND queue ${header})
        endif()
      endforeach()
    endwhile()
    if(uses)
      list(REMOVE_DUPLICATES uses)
      tovo_links(${target} public_deps private_deps)
      list(REMOVE_ITEM uses ${public_deps} ${private_deps} ${target})
      if(uses)
        target_link_libraries(${target} PRIVATE ${uses})
        set_property(TARGET ${target} APPEND PROPERTY TOVO_PRIVATE_DEPS ${uses})
      endif()
    endif()
  endforeach()

  # What each target's files may include. A helper header no target lists binds to the
  # test programs whose files share its folder, and may use what they link; one in a
  # folder of no program's files (the tests/ tree's own) may use whatever one of the
  # module's test programs links.
  foreach(target IN LISTS targets)
    tovo_public_closure(${target} header_allowed)
    set(source_allowed ${header_allowed})
    tovo_links(${target} public_deps private_deps)
    foreach(dep IN LISTS private_deps)
      if(TARGET ${dep})
        get_target_property(registered ${dep} TOVO_KIND)
        if(registered)
          tovo_public_closure(${dep} closure)
          list(APPEND source_allowed ${closure})
        endif()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES source_allowed)
    set_property(TARGET ${target} PROPERTY TOVO_HEADER_ALLOWED ${header_allowed})
    set_property(TARGET ${target} PROPERTY TOVO_SOURCE_ALLOWED ${source_allowed})
    get_target_property(kind ${target} TOVO_KIND)
    get_target_property(home ${target} TOVO_HOME)
    tovo_tests_root(${home} root)
    if(kind STREQUAL "tests" AND NOT root STREQUAL "")
      string(MD5 key "${root}")
      set_property(GLOBAL APPEND PROPERTY TOVO_TESTS_ALLOWED_${key} ${source_allowed})
    endif()
  endforeach()

  foreach(target IN LISTS checked)
    get_target_property(kind ${target} TOVO_KIND)
    get_target_property(home ${target} TOVO_HOME)
    get_target_property(header_allowed ${target} TOVO_HEADER_ALLOWED)
    get_target_property(source_allowed ${target} TOVO_SOURCE_ALLOWED)
    tovo_links(${target} public_deps private_deps)
    tovo_tests_root(${home} tests_root)
    set(shared_allowed "")
    if(kind STREQUAL "tests" AND NOT tests_root STREQUAL "")
      string(MD5 key "${tests_root}")
      get_property(shared_allowed GLOBAL PROPERTY TOVO_TESTS_ALLOWED_${key})
    endif()

    # The target's files: its sources and every file under its home that no deeper
    # target owns (headers are often not listed as sources).
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(files "")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE file)
      list(APPEND files ${file})
    endforeach()
    get_target_property(target_homes ${target} TOVO_HOMES)
    set(found "")
    foreach(owned_home IN LISTS target_homes)
      file(GLOB_RECURSE owned_found ${owned_home}/*.h ${owned_home}/*.cpp)
      list(APPEND found ${owned_found})
    endforeach()
    foreach(file IN LISTS found)
      if((file IN_LIST listed AND NOT file IN_LIST files) OR file IN_LIST not_made)
        continue()
      endif()
      tovo_owner("${homes}" ${file} owner)
      # Test, test-support and fuzzer files that no target lists belong to targets this
      # configuration does not make (tests, benchmarks or fuzzers off), never to the
      # library above them.
      file(RELATIVE_PATH relative ${home} ${file})
      if(kind STREQUAL "library" AND relative MATCHES "(^|/)(tests|testing|fuzz)/")
        continue()
      endif()
      if(owner STREQUAL target)
        list(APPEND files ${file})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES files)

    # The modules whose headers the target's files include, and those its own headers
    # include: each link must be one of the first, and each public link one of the second.
    set(included_owners "")
    set(header_owners "")
    # Where the target's own files stand in its module's folder order: the highest place,
    # which no library it links may stand above or beside as another peer.
    set(top_place "")
    foreach(file IN LISTS files)
      if(NOT EXISTS ${file} OR NOT file MATCHES "\\.(h|cpp)$")
        continue()
      endif()
      set(allowed ${source_allowed})
      if(kind STREQUAL "library" AND file MATCHES "\\.h$")
        set(allowed ${header_allowed})
      elseif(file MATCHES "\\.h$" AND NOT file IN_LIST listed)
        tovo_helper_programs(${file} helper_programs)
        if(helper_programs)
          set(allowed "")
          foreach(program IN LISTS helper_programs)
            get_target_property(program_allowed ${program} TOVO_SOURCE_ALLOWED)
            list(APPEND allowed ${program_allowed})
          endforeach()
        else()
          list(APPEND allowed ${shared_allowed})
        endif()
      endif()
      # A library's own file of a module with a folder order stands at its folder's level.
      set(level "")
      if(kind STREQUAL "library")
        tovo_folder_level(${file} place)
        list(LENGTH place placed)
        if(placed EQUAL 4)
          list(GET place 0 module)
          list(GET place 1 level)
          list(GET place 2 folder)
          if(level LESS 0)
            if(NOT folder IN_LIST unplaced)
              list(APPEND unplaced ${folder})
              list(APPEND faults "src/${module}/${folder}: this folder of ${module} has no level in its folder order, so give it one in cmake/TovoRanks.cmake (tovo_folder_order)")
            endif()
            set(level "")
          elseif(top_place STREQUAL "")
            set(top_place "${place}")
          else()
            list(GET top_place 1 top_level)
            if(level GREATER top_level)
              set(top_place "${place}")
            endif()
          endif()
        endif()
      endif()
      tovo_included_headers(${file} includes)
      foreach(included IN LISTS includes)
        set(header ${TOVO_SOURCE_ROOT}/${included})
        if(NOT level STREQUAL "" AND included MATCHES "^${module}/")
          tovo_folder_level(${header} header_place)
          list(LENGTH header_place header_placed)
          if(header_placed EQUAL 4)
            tovo_folder_verdict("${place}" "${header_place}" folder_verdict)
            if(folder_verdict)
              list(APPEND faults "${file}: includes \"${included}\", but ${folder_verdict}")
            endif()
          endif()
        endif()
        tovo_header_owner("${homes}" ${header} owner)
        if(owner STREQUAL "" OR owner STREQUAL target)
          continue()
        endif()
        list(APPEND included_owners ${owner})
        if(file MATCHES "\\.h$")
          list(APPEND header_owners ${owner})
        endif()
        get_target_property(owner_home ${owner} TOVO_HOME)
        get_target_property(owner_kind ${owner} TOVO_KIND)
        # Test programs of one module's tests/ tree share its helper headers, but a helper
        # of another program's folder only where this program links what it includes.
        if(kind STREQUAL "tests" AND owner_kind STREQUAL "tests")
          tovo_tests_root(${owner_home} owner_root)
          if(owner_root STREQUAL tests_root AND NOT tests_root STREQUAL "")
            tovo_helper_programs(${header} helper_programs)
            if(helper_programs AND NOT target IN_LIST helper_programs)
              tovo_helper_uses("${homes}" ${header} helper_uses)
              foreach(used IN LISTS helper_uses)
                get_target_property(used_kind ${used} TOVO_KIND)
                if(NOT used STREQUAL target AND NOT used_kind STREQUAL "tests" AND NOT used IN_LIST allowed)
                  list(JOIN helper_programs ", " helper_names)
                  list(APPEND faults "${file}: includes \"${included}\", a helper of ${helper_names}, which includes a header of ${used}, which ${target} does not link")
                endif()
              endforeach()
            endif()
            continue()
          endif()
        endif()
        tovo_rank_verdict(${target} ${owner} verdict)
        if(verdict)
          list(APPEND faults "${file}: includes \"${included}\" of ${owner}: ${verdict}")
        elseif(NOT owner IN_LIST allowed)
          if(file MATCHES "\\.h$" AND kind STREQUAL "library")
            list(APPEND faults "${file}: includes \"${included}\" of ${owner}, which ${target} does not link through PUBLIC_DEPS")
          else()
            list(APPEND faults "${file}: includes \"${included}\" of ${owner}, which ${target} does not link")
          endif()
        endif()
      endforeach()
    endforeach()

    foreach(dep IN LISTS public_deps private_deps)
      if(TARGET ${dep})
        get_target_property(registered ${dep} TOVO_KIND)
        if(registered)
          # A library linked for the symbols it defines rather than for a header
          # (TOVO_SYMBOLS_ONLY) is needed without an include.
          get_target_property(symbols_only ${dep} TOVO_SYMBOLS_ONLY)
          tovo_rank_verdict(${target} ${dep} verdict)
          if(verdict)
            list(APPEND faults "${target}: links ${dep}: ${verdict}")
          elseif(kind STREQUAL "library" AND NOT symbols_only)
            get_target_property(dep_homes ${dep} TOVO_HOMES)
            tovo_link_verdict(${target} ${dep} "${dep_homes}" "${top_place}" "${included_owners}" "${header_owners}"
                              "${public_deps}" link_verdict)
            if(link_verdict)
              list(APPEND faults "${target}: links ${dep}, but ${link_verdict}")
            endif()
          endif()
        endif()
      endif()
    endforeach()
  endforeach()

  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layer rule broken:\n  ${text}")
  endif()
endfunction()

# Why library <target> may not link <dep> (whose folders are <dep_homes>) as it does, or ""
# when it may: a library links exactly what its files include, so no file of it including
# a header of <dep> (<included>: the owners of the headers its files include;
# <header_included>: those its headers include) makes the link needless, and a public link
# (<public>) that only its sources use belongs in DEPS; and a library of a module with a
# folder order links no library of that module whose folders stand above its own highest
# one (<top_place>, as tovo_folder_place gives it), nor another peer of its level, as no
# file of it may include their headers.
function(tovo_link_verdict target dep dep_homes top_place included header_included public out)
  set(${out} "" PARENT_SCOPE)
  set(used OFF)
  set(header_used OFF)
  if(dep IN_LIST included)
    set(used ON)
  endif()
  if(dep IN_LIST header_included)
    set(header_used ON)
  endif()
  if(NOT used)
    set(${out} "no file of ${target} includes a header of it: drop the link" PARENT_SCOPE)
    return()
  endif()
  if(dep IN_LIST public AND NOT header_used)
    set(${out} "only the sources of ${target} include its headers: link it through DEPS" PARENT_SCOPE)
    return()
  endif()
  if(top_place STREQUAL "")
    return()
  endif()
  list(GET top_place 0 module)
  foreach(dep_home IN LISTS dep_homes)
    string(FIND "${dep_home}/" "${TOVO_SOURCE_ROOT}/${module}/" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    file(RELATIVE_PATH relative ${TOVO_SOURCE_ROOT}/${module} ${dep_home})
    tovo_folder_place(${module} "${relative}" dep_place)
    list(GET dep_place 1 dep_level)
    if(dep_level LESS 0)
      continue()
    endif()
    tovo_folder_verdict("${top_place}" "${dep_place}" verdict)
    if(verdict)
      set(${out} "${verdict}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Where a file stands in its module's folder order (tovo_folder_order): the list
# "<module>;<level>;<folder>;<peer>" (tovo_folder_place), or "" for a file of a module
# without an order and for test, test-support and fuzzer files, which the order does not
# bind. Looked up once per folder, like tovo_owner.
function(tovo_folder_level file out)
  tovo_folder_memo(TOVO_FOLDER_PLACE_ ${file} directory key known place)
  if(known)
    set(${out} "${place}" PARENT_SCOPE)
    return()
  endif()
  set(place "")
  get_property(modules GLOBAL PROPERTY TOVO_ORDERED_MODULES)
  foreach(module IN LISTS modules)
    string(FIND "${directory}/" "${TOVO_SOURCE_ROOT}/${module}/" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    file(RELATIVE_PATH relative ${TOVO_SOURCE_ROOT}/${module} ${directory})
    if(relative MATCHES "(^|/)(tests|testing|fuzz)(/|$)")
      break()
    endif()
    tovo_folder_place(${module} "${relative}" place)
    break()
  endforeach()
  set_property(GLOBAL PROPERTY TOVO_FOLDER_PLACE_${key} "${place}")
  set(${out} "${place}" PARENT_SCOPE)
endfunction()

# Where a folder of <module> (relative to it; "" or "." is the module's own) stands in its
# folder order: "<module>;<level>;<folder>;<peer>", the longest listed folder holding it,
# its level (-1 for a folder the order does not list) and, on a level of peers, the member
# it belongs to ("none" elsewhere).
function(tovo_folder_place module relative out)
  if(relative STREQUAL "")
    set(relative ".")
  endif()
  set(place "${module};-1;${relative};none")
  set(best_length 0)
  get_property(folders GLOBAL PROPERTY TOVO_ORDERED_FOLDERS_${module})
  foreach(folder IN LISTS folders)
    string(FIND "${relative}/" "${folder}/" folder_at)
    string(LENGTH "${folder}" length)
    if(folder_at EQUAL 0 AND length GREATER best_length)
      get_property(level GLOBAL PROPERTY TOVO_FOLDER_LEVEL_${module}/${folder})
      get_property(peer GLOBAL PROPERTY TOVO_FOLDER_PEER_${module}/${folder})
      set(place "${module};${level};${folder};${peer}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${place}" PARENT_SCOPE)
endfunction()

# Why a file at <place> may not include a header at <header_place> (both as
# tovo_folder_place gives them, of one module), or "" when it may: the header's folder
# stands above the file's, or beside it on a level of peers as another member.
function(tovo_folder_verdict place header_place out)
  set(${out} "" PARENT_SCOPE)
  list(GET place 0 module)
  list(GET place 1 level)
  list(GET place 2 folder)
  list(GET place 3 peer)
  list(GET header_place 1 header_level)
  list(GET header_place 2 header_folder)
  list(GET header_place 3 header_peer)
  if(header_level GREATER level)
    set(${out} "${header_folder}/ stands above ${folder}/ in the folder order of ${module} (cmake/TovoRanks.cmake)" PARENT_SCOPE)
  elseif(header_level EQUAL level AND NOT peer STREQUAL "none" AND NOT header_peer STREQUAL peer)
    set(${out} "${header_folder}/ and ${folder}/ are peers in the folder order of ${module}, which never include each other: what one needs of the other comes through what the composition root hands it (cmake/TovoRanks.cmake)" PARENT_SCOPE)
  endif()
endfunction()

# The folder order's own rules, tried on a small order of their own each time the layers
# are checked, so that a change to them that lets a wrong include through is caught at
# once rather than by the include it lets through.
function(tovo_check_folder_rules)
  tovo_folder_order(.folder-rules low PEERS "left middle+inner right/deep" high)
  set(cases
    "left|low|"
    "left|left/sub|"
    "left|middle|peers"
    "middle|inner|"
    "inner|middle|"
    "right/deep|left|peers"
    "left|right/deep/more|peers"
    "left|high|above"
    "low|left|above"
    "high|inner|"
    "low|low|")
  set(wrong "")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 from)
    list(GET parts 1 to)
    list(LENGTH parts count)
    set(expected "")
    if(count GREATER 2)
      list(GET parts 2 expected)
    endif()
    tovo_folder_place(.folder-rules ${from} place)
    tovo_folder_place(.folder-rules ${to} header_place)
    tovo_folder_verdict("${place}" "${header_place}" verdict)
    set(found "")
    if(verdict MATCHES "are peers")
      set(found peers)
    elseif(verdict MATCHES "stands above")
      set(found above)
    endif()
    if(NOT found STREQUAL expected)
      list(APPEND wrong "${from}/ including ${to}/ gave \"${found}\", not \"${expected}\"")
    endif()
  endforeach()
  if(wrong)
    list(JOIN wrong "\n  " text)
    message(FATAL_ERROR "The folder order's rules are broken (tovo_check_folder_rules):\n  ${text}")
  endif()
endfunction()

# The link rule tried on a few links of its own each time the layers are checked, over
# the small folder order of tovo_check_folder_rules: a link no file includes is needless,
# a public one only sources include belongs in DEPS, and a library links neither one of a
# higher folder nor another peer of its level.
function(tovo_check_link_rules)
  set(root ${TOVO_SOURCE_ROOT}/.folder-rules)
  # "<target's highest folder>|<dep's folder>|<included>|<header-included>|<public>|<expected>"
  set(cases
    "left|low|dep|dep|dep|"
    "left|low|dep||dep|DEPS"
    "left|low|||dep|drop"
    "left|low|dep||-|"
    "left|right/deep|dep|dep|dep|peers"
    "middle|inner|dep|dep|dep|"
    "low|high|dep||-|above"
    "high|left|dep||-|")
  set(wrong "")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 from)
    list(GET parts 1 to)
    list(GET parts 2 included)
    list(GET parts 3 header_included)
    list(GET parts 4 public)
    list(GET parts 5 expected)
    tovo_folder_place(.folder-rules ${from} place)
    tovo_link_verdict(library dep "${root}/${to}" "${place}" "${included}" "${header_included}" "${public}" verdict)
    set(found "")
    if(verdict MATCHES "are peers")
      set(found peers)
    elseif(verdict MATCHES "stands above")
      set(found above)
    elseif(verdict MATCHES "through DEPS")
      set(found DEPS)
    elseif(verdict MATCHES "drop the link")
      set(found drop)
    endif()
    if(NOT found STREQUAL expected)
      list(APPEND wrong "${from}/ linking ${to}/ gave \"${found}\", not \"${expected}\"")
    endif()
  endforeach()
  if(wrong)
    list(JOIN wrong "
  " text)
    message(FATAL_ERROR "The layer check's link rule is broken (tovo_check_link_rules):\n  ${text}")
  endif()
endfunction()

# A lookup made once per folder: the folder holding <file>, the key of its answer under
# <prefix>, whether it is known, and the answer when it is. The caller stores a new
# answer as the global property <prefix><key>.
function(tovo_folder_memo prefix file folder_out key_out known_out value_out)
  cmake_path(GET file PARENT_PATH folder)
  string(MD5 key "${folder}")
  get_property(known GLOBAL PROPERTY ${prefix}${key} SET)
  set(value "")
  if(known)
    get_property(value GLOBAL PROPERTY ${prefix}${key})
  endif()
  set(${folder_out} "${folder}" PARENT_SCOPE)
  set(${key_out} "${key}" PARENT_SCOPE)
  set(${known_out} ${known} PARENT_SCOPE)
  set(${value_out} "${value}" PARENT_SCOPE)
endfunction()

# The tests/ or fuzz/ folder a path lies in (its nearest one), or "" for none: the
# programs of one such folder share its helper headers.
function(tovo_tests_root path out)
  if(path MATCHES "^(.*/(tests|fuzz))(/.*)?$")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The "<home>|<target>" entries given as a list that tovo_owner walks: "<key>|<home>|<target>",
# longest home first, so the deepest home owns a file.
function(tovo_sorted_homes out)
  set(homes "")
  foreach(entry IN LISTS ARGN)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 home)
    list(GET parts 1 target)
    string(LENGTH "${home}" length)
    math(EXPR key "100000 - ${length}")
    list(APPEND homes "${key}|${home}|${target}")
  endforeach()
  list(SORT homes)
  set(${out} ${homes} PARENT_SCOPE)
endfunction()

# The ownership rule tried on a few homes of its own each time the layers are checked: a
# library owns its folder's files and those below it, but for the folders of libraries
# deeper in it, however the folders are named.
function(tovo_check_owner_rules)
  set(root /.owner-rules)
  tovo_sorted_homes(homes
    "${root}/app|app" "${root}/app/base|base" "${root}/app/screen/parts|parts"
    "${root}/app/tests/area|app_tests" "${root}/app/screen|screen")
  set(cases
    "app/base/Store.h|base"
    "app/base/deep/Part.h|base"
    "app/screen/parts/Button.h|parts"
    "app/screen/partsbin/Bin.h|screen"
    "app/basement/Room.h|app"
    "app/screen/Screen.h|screen"
    "app/window/Window.h|app"
    "app/Root.h|app"
    "app/tests/area/Fakes.h|app_tests"
    "elsewhere/File.h|")
  set(wrong "")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 file)
    list(LENGTH parts count)
    set(expected "")
    if(count GREATER 1)
      list(GET parts 1 expected)
    endif()
    tovo_owner("${homes}" ${root}/${file} owner)
    if(NOT owner STREQUAL expected)
      list(APPEND wrong "${file} is owned by \"${owner}\", not \"${expected}\"")
    endif()
  endforeach()
  if(wrong)
    list(JOIN wrong "\n  " text)
    message(FATAL_ERROR "The layer check's ownership rule is broken (tovo_check_owner_rules):\n  ${text}")
  endif()
endfunction()

# The target whose home holds a file (the deepest home), or "" for none. A file's owner
# follows from its folder alone, so each folder is looked up once per configure.
function(tovo_owner homes file out)
  tovo_folder_memo(TOVO_OWNER_ ${file} folder key known owner)
  if(known)
    set(${out} "${owner}" PARENT_SCOPE)
    return()
  endif()
  set(owner "")
  foreach(entry IN LISTS homes)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 1 owner_home)
    string(FIND "${folder}/" "${owner_home}/" at)
    if(at EQUAL 0)
      list(GET parts 2 owner)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY TOVO_OWNER_${key} "${owner}")
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()
