# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(velmora_core PRIVATE
    files/rename/BatchRename.h files/rename/BatchRename.cpp
    files/rename/RenameEngine.h files/rename/PlanRename.cpp files/rename/ExecuteMoves.cpp
    files/rename/Journal.h files/rename/Journal.cpp
    files/rename/RenameFs.h files/rename/FolderEntries.h files/rename/NameTable.h
)
if(WIN32)
    target_sources(velmora_core PRIVATE files/rename/RenameFs_win.cpp)
else()
    target_sources(velmora_core PRIVATE files/rename/RenameFs_posix.cpp)
endif()
