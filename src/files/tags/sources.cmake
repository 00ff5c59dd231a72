# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(velmora_core PRIVATE
    files/tags/FileTags.h files/tags/FileTags.cpp
    files/tags/TagStream.h
    files/tags/FileTagSource.h files/tags/FileTagSource.cpp
    files/tags/FileState.h
    files/tags/TagCache.h files/tags/TagCache.cpp
)
# Opening a file for TagLib, and looking at one: by its bytes on Linux, by its UTF-16 name on
# Windows.
if(WIN32)
    target_sources(velmora_core PRIVATE files/tags/TagStream_win.cpp files/tags/FileState_win.cpp)
else()
    target_sources(velmora_core PRIVATE files/tags/TagStream_posix.cpp files/tags/FileState_posix.h
                                        files/tags/FileState_posix.cpp)
endif()
