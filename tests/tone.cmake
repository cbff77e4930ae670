# Tone map: curve reset, flip and build, channel selection, posterisation.
poster_test(tonemap_test tonemap_test.cpp tonemap_select_test.cpp tonemap_closedform_test.cpp
            LIBS poster_core)
