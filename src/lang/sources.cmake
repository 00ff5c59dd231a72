# The text table and the stored language.
target_sources(velmora_core PRIVATE
)
