# Helpers that every module folder uses, so the build reads the same everywhere.
#
#   tovo_library(<target> SOURCES ... [DEPS ...])   one static library per module
#   tovo_tests(<target> SOURCES ... [DEPS ...] [MAIN <target>])
#                                                   the module's GoogleTest executable; MAIN
#                                                   names another test main (widget tests use
#                                                   tovo_widgets_test_main)
#
# Include paths are rooted at the repository, so code includes
# "platform/runtime/Task.h" or "foundation/YDFoundation/Locked.h".

option(TOVO_WERROR "Treat warnings in our code as errors" OFF)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH TOVO_ROOT)

function(tovo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Winvalid-pch)
  # "signals", "slots" and "emit" stay plain words; Qt code says Q_SIGNALS, Q_SLOTS, Q_EMIT.
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  if(TOVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TOVO_SANITIZE)
    # clang 14 cannot emit the function-type check into split coroutine functions
    # ("Cannot represent a difference across sections"), so that one check is off.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize=function
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# One precompiled header shared by every library and one by every test program:
# Qt and nlohmann/json dominate compile time, so they are parsed once per build.
function(tovo_make_pch_targets)
  if(TARGET tovo_pch)
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/tovo_pch.cpp "// precompiled header carrier\n")
  add_library(tovo_pch STATIC ${CMAKE_BINARY_DIR}/tovo_pch.cpp)
  target_link_libraries(tovo_pch PUBLIC Qt6::Core nlohmann_json::nlohmann_json)
  tovo_warnings(tovo_pch)
  target_precompile_headers(tovo_pch PRIVATE ${TOVO_ROOT}/cmake/pch/common.h)
  if(TOVO_BUILD_TESTS)
    file(WRITE ${CMAKE_BINARY_DIR}/tovo_pch_tests.cpp "// precompiled header carrier\n")
    add_library(tovo_pch_tests STATIC ${CMAKE_BINARY_DIR}/tovo_pch_tests.cpp)
    target_link_libraries(tovo_pch_tests PUBLIC Qt6::Core nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
    tovo_warnings(tovo_pch_tests)
    target_precompile_headers(tovo_pch_tests PRIVATE ${TOVO_ROOT}/cmake/pch/common.h ${TOVO_ROOT}/cmake/pch/tests.h)
  endif()
endfunction()

function(tovo_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  tovo_make_pch_targets()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${TOVO_ROOT})
  target_link_libraries(${target} PUBLIC Qt6::Core nlohmann_json::nlohmann_json ${ARG_DEPS})
  tovo_warnings(${target})
  target_precompile_headers(${target} REUSE_FROM tovo_pch)
endfunction()

function(tovo_tests target)
  if(NOT TOVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAIN" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN tovo_test_main)
  endif()
  tovo_make_pch_targets()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ${ARG_MAIN} GTest::gtest GTest::gmock)
  tovo_warnings(${target})
  target_precompile_headers(${target} REUSE_FROM tovo_pch_tests)
  # Listing at test time keeps the build from running every test binary.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
