# The preview window of fxhost.exe driven by real input (xdotool) on the shared display.
poster_test(preview_test preview_test.cpp preview_process.cpp preview_remote.cpp
            fxhost_files.cpp fxhost_process.cpp LIBS fxhost_lib LOCKS display)
add_dependencies(preview_test fxhost fxhost_test_effect)
# The panel's picture goes to artifacts/.
set_tests_properties(preview_test PROPERTIES
                     ENVIRONMENT "PREVIEW_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts")
# The preview's picture on its own: reduction and display colours.
poster_test(preview_image_test preview_image_test.cpp LIBS fxhost_lib LOCKS display)
# Ctrl+C with the window open, sent as a signal by a shell.
poster_script_test(preview_ctrl_c TIMEOUT 120 LOCKS display
                   COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fxhost_ctrl_c.sh preview
                           ${CMAKE_BINARY_DIR}/bin)
