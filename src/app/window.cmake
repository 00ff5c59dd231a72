# SPDX-License-Identifier: GPL-3.0-or-later
# The window program.
qt_add_executable(velmora WIN32 window_main.cpp WindowSystem.h)
if(WIN32)
    target_sources(velmora PRIVATE WindowSystem_win.cpp)
else()
    target_sources(velmora PRIVATE WindowSystem_posix.cpp)
endif()
target_link_libraries(velmora PRIVATE velmora_window)
set_target_properties(velmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# On Windows the program file carries its icon, for Explorer, the Start menu and the taskbar: an
# .ico made from the icon's drawn sizes (icotool, Debian's icoutils).
if(WIN32)
    find_program(VELMORA_ICOTOOL icotool)
    if(NOT VELMORA_ICOTOOL)
        message(FATAL_ERROR "icotool is needed for the Windows program's icon (Debian: icoutils)")
    endif()
    set(icons ${PROJECT_SOURCE_DIR}/resources/icons)
    set(sizes 16 32 48 64 128 256)
    list(TRANSFORM sizes PREPEND ${icons}/velmora- OUTPUT_VARIABLE pngs)
    list(TRANSFORM pngs APPEND .png)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/velmora.ico
                       COMMAND ${VELMORA_ICOTOOL} -c -o ${CMAKE_CURRENT_BINARY_DIR}/velmora.ico ${pngs}
                       DEPENDS ${pngs} VERBATIM)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/velmora.rc "1 ICON \"velmora.ico\"\n")
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/velmora.rc PROPERTIES
                                OBJECT_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/velmora.ico)
    target_sources(velmora PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/velmora.rc)
endif()

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
