# Tone map: curve reset, flip and build, channel selection, posterisation. The row forms:
# every form exact against its tables, the per-run choice, and the whole effect through
# the module with whatever form it picks.
poster_test(tonemap_test tonemap_test.cpp tonemap_select_test.cpp tonemap_closedform_test.cpp
            LIBS poster_core)
poster_test(rowkernel_test rowkernel_exact_test.cpp rowkernel_plan_test.cpp LIBS poster_core)
poster_test(rowkernel_effect_test rowkernel_effect_test.cpp effect_frames.cpp
            LIBS poster_core framelib)
