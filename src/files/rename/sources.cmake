target_sources(velmora_core PRIVATE
    files/rename/BatchRename.h files/rename/BatchRename.cpp
)
