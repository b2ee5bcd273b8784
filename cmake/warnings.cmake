# SPDX-License-Identifier: GPL-3.0-or-later
# Our warning set, applied to our own targets only.
function(velorin_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor -Wold-style-cast
        -Woverloaded-virtual -Wimplicit-fallthrough)
    if(SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC's flow analysis takes the sanitizers' checks for paths that leave a value unset
        # (in std::regex and std::function at -O1); the release build keeps the warning.
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
    if(WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A test executable of one folder, registered with CTest, each case a test of its own.
# With VELORIN_TESTS off it is declared outside the build. COST n: where some of its cases take
# seconds of processor, ctest starts its cases before the cheaper ones on a first run (later
# runs go by the times ctest measured).
function(velorin_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "COST" "")
    if(NOT VELORIN_TESTS)
        add_executable(${target} EXCLUDE_FROM_ALL ${arg_UNPARSED_ARGUMENTS})
        return()
    endif()
    add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
    velorin_warnings(${target})
    # The tests' own code, mostly GoogleTest's macros, is optimised less than the code under
    # test, which keeps the build's flags: it compiles in half the time (a third under the
    # sanitizers, where a target whose own loops take seconds, one with a COST, keeps -O1).
    if(SANITIZE AND NOT arg_COST)
        target_compile_options(${target} PRIVATE -O0)
    elseif(NOT SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Release")
        target_compile_options(${target} PRIVATE -O1)
    endif()
    target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
    set(cost)
    if(arg_COST)
        set(cost PROPERTIES COST ${arg_COST})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} ${cost})
endfunction()
