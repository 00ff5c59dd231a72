# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(velmora_core PRIVATE
    files/FileList.h
    files/FileName.h files/FileName.cpp
    files/ShownName.h files/ShownName.cpp
    files/Utf8.h
    files/WindowsNames.h files/WindowsNames.cpp
    files/Wildcard.h files/Wildcard.cpp
    files/DirectoryReader.h
    files/ListFiles.h files/ListFiles.cpp
    files/FolderJob.h files/FolderJob.cpp
    files/PreviewNames.h files/PreviewNames.cpp
    files/Relist.h files/Relist.cpp
    files/Selection.h files/Selection.cpp
)
if(WIN32)
    target_sources(velmora_core PRIVATE files/DirectoryReader_win.h files/DirectoryReader_win.cpp)
else()
    target_sources(velmora_core PRIVATE files/DirectoryEntries_posix.h files/DirectoryReader_posix.cpp)
endif()

# Batch renaming: plan, journal, run, undo, recover.
include(${CMAKE_CURRENT_LIST_DIR}/rename/sources.cmake)
