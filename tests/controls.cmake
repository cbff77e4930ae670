# Controls: the face objects, the patch control's painting and press state, real input.
set(controls_patch_sources controls_patchhost.cpp)
poster_test(controls_faceobjects_test controls_faceobjects_test.cpp LIBS poster_core)
poster_test(controls_patch_paint_test controls_patch_paint_test.cpp ${controls_patch_sources}
            LIBS poster_core framelib)
poster_test_ja(controls_patch_paint_test_ja controls_patch_paint_test)
poster_test(controls_patch_press_test controls_patch_press_test.cpp ${controls_patch_sources}
            LIBS poster_core)
