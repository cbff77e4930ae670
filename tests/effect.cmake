# The effect: frame row driver, posterize application, and the frame library stand-in.
poster_test(effect_apply_test effect_apply_test.cpp effect_frames.cpp LIBS framelib)
poster_test(effect_rowdriver_test effect_rowdriver_test.cpp effect_frames.cpp
            LIBS poster_core framelib)
poster_test(effect_compose_test effect_compose_test.cpp LIBS poster_core)
poster_test(effect_framelib_test effect_framelib_test.cpp LIBS framelib)
poster_test(effect_memory_test effect_memory_test.cpp effect_frames.cpp LIBS framelib)
poster_test(effect_threads_test effect_threads_test.cpp LIBS framelib)
# In a large-address-aware process, with everything above 2 GB.
poster_test(effect_high_memory_test effect_high_memory_test.cpp LIBS framelib)
target_link_options(effect_high_memory_test PRIVATE -Wl,--large-address-aware)
