# The preview window of fxhost.exe driven by real input (xdotool) on the shared display.
poster_test(preview_test preview_test.cpp preview_process.cpp preview_remote.cpp
            fxhost_files.cpp fxhost_process.cpp
            ${PROJECT_SOURCE_DIR}/host/fxhost/error.cpp
            ${PROJECT_SOURCE_DIR}/host/fxhost/image.cpp
            LIBS codecs windowscodecs ole32 uuid comctl32)
add_dependencies(preview_test fxhost fxhost_test_effect)
# Moves the display's one pointer; the panel's picture goes to artifacts/.
set_tests_properties(preview_test PROPERTIES RESOURCE_LOCK x_pointer
                     ENVIRONMENT "PREVIEW_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts")
# The preview's picture on its own: reduction and display colours.
poster_test(preview_image_test preview_image_test.cpp
            ${PROJECT_SOURCE_DIR}/host/fxhost/preview_image.cpp
            ${PROJECT_SOURCE_DIR}/host/fxhost/effect_run.cpp
            ${PROJECT_SOURCE_DIR}/host/fxhost/effect_module.cpp
            ${PROJECT_SOURCE_DIR}/host/fxhost/error.cpp
            ${PROJECT_SOURCE_DIR}/host/fxhost/image.cpp
            LIBS framelib)
# Ctrl+C with the window open, sent as a signal by a shell.
add_test(NAME preview_ctrl_c COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fxhost_ctrl_c.sh preview
         ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(preview_ctrl_c PROPERTIES TIMEOUT 120)
