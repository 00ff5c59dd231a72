# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(velmora_core PRIVATE
    files/rename/BatchRename.h files/rename/BatchReasons.h files/rename/BatchRename.cpp files/rename/ReasonDetail.cpp files/rename/Undo.cpp files/rename/Recovery.cpp
    files/rename/RenameEngine.h files/rename/PlanRename.cpp files/rename/ItemChecks.h files/rename/ItemChecks.cpp files/rename/CheckMoves.cpp files/rename/OrderMoves.cpp files/rename/FolderReadAhead.h files/rename/FolderReadAhead.cpp files/rename/ReadListing.h files/rename/ReadListing.cpp files/rename/ExecuteMoves.cpp
    files/rename/Journal.h files/rename/JournalFormat.h files/rename/Journal.cpp files/rename/JournalReader.cpp
    files/rename/RenameFs.h files/rename/FolderEntries.h files/rename/NameTable.h files/rename/NameBlock.h
)
# What renaming needs from the system: statx, statfs and renameat2 on Linux, the Win32 calls on
# Windows. Any other system would need a version of its own; none is guessed at.
if(WIN32)
    target_sources(velmora_core PRIVATE files/rename/RenameFs_win.cpp files/rename/Subfolders_win.cpp files/rename/NameChecks_win.cpp
                                        files/rename/JournalFs_win.cpp)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_sources(velmora_core PRIVATE files/rename/DirectoryEntries_posix.h files/rename/RenameFs_linux.cpp files/rename/FallbackMoves_linux.cpp files/rename/Subfolders_linux.cpp files/rename/NameChecks_linux.cpp
                                        files/rename/JournalFs_linux.cpp)
else()
    message(FATAL_ERROR "Velmora renames files through Linux or Windows system calls "
                        "(src/files/rename/*_linux.cpp, *_win.cpp); "
                        "${CMAKE_SYSTEM_NAME} has no version of its own yet")
endif()

# The counted stop of a test build (CrashSeam.h); never in a build for users.
option(VELMORA_CRASH_SEAM "Test builds only: stop at the Nth platform call that changes the disk" OFF)
target_sources(velmora_core PRIVATE files/rename/CrashSeam.h files/rename/CrashSeam.cpp)
if(WIN32)
    target_sources(velmora_core PRIVATE files/rename/CrashSeam_win.cpp)
else()
    target_sources(velmora_core PRIVATE files/rename/CrashSeam_posix.cpp)
endif()
if(VELMORA_CRASH_SEAM)
    target_compile_definitions(velmora_core PUBLIC VELMORA_CRASH_SEAM)
endif()
