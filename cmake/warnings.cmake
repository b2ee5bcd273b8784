# SPDX-License-Identifier: GPL-3.0-or-later
# Our warning set, applied to our own targets only.
function(velorin_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor -Wold-style-cast
        -Woverloaded-virtual -Wimplicit-fallthrough)
    if(WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A test executable of one folder, registered with CTest.
# With VELORIN_TESTS off it is declared outside the build.
function(velorin_tests target)
    if(NOT VELORIN_TESTS)
        add_executable(${target} EXCLUDE_FROM_ALL ${ARGN})
        return()
    endif()
    add_executable(${target} ${ARGN})
    velorin_warnings(${target})
    target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
