# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(velmora_core PRIVATE
    files/FileList.h
    files/FileName.h files/FileName.cpp
    files/ShownName.h files/ShownName.cpp
    files/Utf8.h
    files/WindowsNames.h files/WindowsNames.cpp
    files/Wildcard.h files/Wildcard.cpp
    files/ListFiles.h files/ListFiles.cpp
    files/FolderJob.h files/FolderJob.cpp
    files/PreviewNames.h files/PreviewNames.cpp
    files/RuleFiles.h files/RuleFiles.cpp
    files/RunRules.h
    files/Selection.h files/Selection.cpp
    files/tree/ListTree.h files/tree/ListTree.cpp files/tree/TreeFs.h
    files/tree/PlanTree.h files/tree/PlanTree.cpp files/tree/RunTree.h files/tree/RunTree.cpp files/tree/TreeFolders.h files/tree/TreeFolders.cpp files/tree/RecoverTree.cpp
    files/tree/TreeRoots.h files/tree/TreeRoots.cpp files/tree/TreeReasons.h
    files/tree/CompanionTargets.h files/tree/CompanionTargets.cpp
    files/tree/EmptiedFolders.h files/tree/EmptiedFolders.cpp
    files/tree/SplitAlbums.h files/tree/SplitAlbums.cpp
    files/tree/PlaylistNames.h files/tree/PlaylistNames.cpp
)
# Walking a folder tree by handles: on Linux openat without following links, on Windows the Win32
# calls with reparse points opened, not followed. What only Windows can tell of a Windows path: the
# current drive and folders that make it whole.
if(WIN32)
    target_sources(velmora_core PRIVATE files/tree/TreeFs_win.cpp files/WindowsNames_win.cpp)
else()
    target_sources(velmora_core PRIVATE files/tree/TreeFs_linux.cpp files/rename/FileSystemKind_linux.h)
endif()

# Batch renaming: plan, journal, run, undo, recover.
include(${CMAKE_CURRENT_LIST_DIR}/rename/sources.cmake)

# The tags of music files, read through TagLib.
include(${CMAKE_CURRENT_LIST_DIR}/tags/sources.cmake)
