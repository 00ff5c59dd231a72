# SPDX-License-Identifier: GPL-3.0-or-later
# velmora_add_test(NAME SOURCES ... LIBS ...): one QtTest executable, registered with CTest, run
# without a display.
function(velmora_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    qt_add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES MACOSX_BUNDLE OFF WIN32_EXECUTABLE OFF)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELMORA_BIN_DIR=${PROJECT_BINARY_DIR}/bin"
        TIMEOUT 600)
endfunction()
