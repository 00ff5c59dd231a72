# SPDX-License-Identifier: GPL-3.0-or-later
# The window program.
qt_add_executable(velmora WIN32 window_main.cpp)
target_link_libraries(velmora PRIVATE velmora_window)
set_target_properties(velmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
