# Controls: the face objects, the patch control's painting and press state, real input.
set(controls_patch_sources controls_patchhost.cpp)
poster_test(controls_faceobjects_test controls_faceobjects_test.cpp LIBS poster_core
            LOCKS display)
poster_test(controls_patch_paint_test controls_patch_paint_test.cpp ${controls_patch_sources}
            LIBS poster_core framelib LOCKS display)
poster_test_ja(controls_patch_paint_test_ja controls_patch_paint_test)
poster_test(controls_patch_press_test controls_patch_press_test.cpp ${controls_patch_sources}
            LIBS poster_core LOCKS display)
poster_test(controls_patch_input_test controls_patch_input_test.cpp ${controls_patch_sources}
            LIBS poster_core LOCKS display)
poster_test(controls_patchcolor_test controls_patchcolor_test.cpp LIBS poster_core framelib
            LOCKS display)
poster_test_ja(controls_patchcolor_test_ja controls_patchcolor_test)
# A DLL linked as POSTER.dfx is, with its own entry point, for the face set's lifetime.
add_library(controls_loadorder_probe SHARED controls_loadorder_probe.cpp)
set_target_properties(controls_loadorder_probe PROPERTIES PREFIX "")
target_link_libraries(controls_loadorder_probe PRIVATE poster_core)
target_link_options(controls_loadorder_probe PRIVATE -static -static-libgcc -static-libstdc++)
poster_test(controls_loadorder_test controls_loadorder_test.cpp LOCKS display)
add_dependencies(controls_loadorder_test controls_loadorder_probe)
