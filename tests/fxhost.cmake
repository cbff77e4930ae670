# The reference host: fxhost.exe run on image files made by the tests, and a small
# effect module whose parameter text picks a failure.
add_library(fxhost_test_effect SHARED fxhost_test_effect.cpp)
set_target_properties(fxhost_test_effect PROPERTIES PREFIX "" SUFFIX ".dfx"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
target_include_directories(fxhost_test_effect PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(fxhost_test_effect PRIVATE ${POSTER_TOOL_FLAGS})
target_link_options(fxhost_test_effect PRIVATE -static -Wl,--kill-at)
target_link_libraries(fxhost_test_effect PRIVATE framelib)

poster_test(fxhost_test fxhost_test.cpp fxhost_files.cpp fxhost_process.cpp
            ${PROJECT_SOURCE_DIR}/host/fxhost/error.cpp
            ${PROJECT_SOURCE_DIR}/host/fxhost/image.cpp
            LIBS codecs windowscodecs ole32 uuid)
add_dependencies(fxhost_test fxhost fxhost_test_effect)

# Files made through the codec libraries: pixel kinds, damage, pages, metadata, output.
poster_test(fxhost_codecs_test fxhost_codecs_test.cpp codec_files.cpp fxhost_files.cpp
            fxhost_process.cpp LIBS codecs windowscodecs ole32 uuid)
add_dependencies(fxhost_codecs_test fxhost)

# Ctrl+C as a signal, which only a shell can send to the wine process.
add_test(NAME fxhost_ctrl_c COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fxhost_ctrl_c.sh run
         ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(fxhost_ctrl_c PROPERTIES TIMEOUT 120)
