# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian package: the executables, the example station, the manual pages and
# the prefix database written at build time from the country file Debian's hamradio-files
# installs.
include(GNUInstallDirs)

set(VELORIN_PROGRAMS velorin-ephem velorin-boxsim velorin-bridge velorin-prefixes)
if(VELORIN_TERMINAL)
    list(PREPEND VELORIN_PROGRAMS velorin-track velorin-setup)
endif()
install(TARGETS ${VELORIN_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The example station and the documentation: share/doc/velorin.
install(FILES README.md COPYING packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/station/Home.dat examples/station/Interface.DAT
              examples/station/track.ini examples/corrections/Interface.tcv
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# bash completion, loaded by the program's name: one copy of the script under each.
foreach(program ${VELORIN_PROGRAMS})
    install(FILES packaging/velorin.bash-completion
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

# The prefix database, from the installed country file when there is one.
set(VELORIN_COUNTRY_FILE /usr/share/hamradio-files/cty.dat
    CACHE FILEPATH "The amateur radio country file the installed prefix database is written from")
if(EXISTS ${VELORIN_COUNTRY_FILE})
    set(dbr ${PROJECT_BINARY_DIR}/share/dxccpref.dbr)
    add_custom_command(OUTPUT ${dbr}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/share
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velorin-prefixes>
                -DINPUT=${VELORIN_COUNTRY_FILE} -DOUTPUT=${dbr}
                -P ${PROJECT_SOURCE_DIR}/cmake/write_prefix_database.cmake
        DEPENDS velorin-prefixes ${VELORIN_COUNTRY_FILE}
                ${PROJECT_SOURCE_DIR}/cmake/write_prefix_database.cmake
        COMMENT "Writing the prefix database from ${VELORIN_COUNTRY_FILE}"
        VERBATIM)
    add_custom_target(prefix_database ALL DEPENDS ${dbr})
    install(FILES ${dbr} DESTINATION ${CMAKE_INSTALL_DATADIR}/velorin)
else()
    message(STATUS "No country file at ${VELORIN_COUNTRY_FILE}: dxccpref.dbr is not installed")
endif()

# Manual pages, section 1, made from each program's --help and --version.
find_program(HELP2MAN help2man)
if(HELP2MAN)
    set(man_dir ${PROJECT_BINARY_DIR}/man)
    set(name_velorin-track "station control for an Earth-Moon-Earth amateur radio station")
    set(name_velorin-ephem "Moon, Sun and radio source positions and EME contact planning")
    set(name_velorin-boxsim "antenna interface box simulator on a pseudo-terminal")
    set(name_velorin-bridge "antenna interface box played by Hamlib's rotator and rig daemons")
    set(name_velorin-setup "station setup editor and checker")
    set(name_velorin-prefixes "DXCC prefix database from the amateur radio country file")
    set(pages)
    foreach(program ${VELORIN_PROGRAMS})
        set(page ${man_dir}/${program}.1)
        add_custom_command(OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
            COMMAND ${HELP2MAN} --no-info --section=1 "--source=Velorin Tracking ${PROJECT_VERSION}"
                    "--manual=User Commands" "--name=${name_${program}}"
                    --output=${page} $<TARGET_FILE:${program}>
            DEPENDS ${program}
            COMMENT "Manual page of ${program}"
            VERBATIM)
        list(APPEND pages ${page})
    endforeach()
    add_custom_target(manual_pages ALL DEPENDS ${pages})
    install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(STATUS "help2man not found: no manual pages")
endif()

# cpack -G DEB in the build directory writes velorin_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velorin Tracking developers <velorin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
# The run-time dependencies (libfinal0, liberfa1, the C++ runtime) as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hamradio-files, libhamlib-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Station control for an Earth-Moon-Earth (moonbounce) amateur radio station\n Computes where the Moon, the Sun and seven radio sources stand, with the echo's\n Doppler shift and path loss, sequences the transmit and receive periods and drives\n the antenna through an interface box on a serial port, in a character-mode terminal.\n Includes a planner, a box simulator, a bridge to Hamlib's rotator and rig daemons,\n a setup editor and a country-file importer.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The installed tree and the package, checked from the build's own install.
if(VELORIN_TESTS)
    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_FOUND)
        add_test(NAME install_test
                 COMMAND ${Python3_EXECUTABLE} -m unittest -v install_test
                 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/tests)
        set_tests_properties(install_test PROPERTIES
            TIMEOUT 300
            COST 60
            ENVIRONMENT "VELORIN_BUILD_DIR=${PROJECT_BINARY_DIR};VELORIN_VERSION=${PROJECT_VERSION};ASAN_OPTIONS=detect_leaks=0")
    endif()
endif()
