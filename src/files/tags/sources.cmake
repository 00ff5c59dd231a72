# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(velmora_core PRIVATE
    files/tags/FileTags.h files/tags/FileTags.cpp
    files/tags/TagStream.h
    files/tags/FileTagSource.h files/tags/FileTagSource.cpp
)
# Opening a file for TagLib: by its bytes on Linux, by its UTF-16 name on Windows.
if(WIN32)
    target_sources(velmora_core PRIVATE files/tags/TagStream_win.cpp)
else()
    target_sources(velmora_core PRIVATE files/tags/TagStream_posix.cpp)
endif()
