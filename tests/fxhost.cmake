# The reference host: fxhost.exe run on image files made by the tests, and a small
# effect module whose parameter text picks a failure.
add_library(fxhost_test_effect SHARED fxhost_test_effect.cpp)
set_target_properties(fxhost_test_effect PROPERTIES PREFIX "" SUFFIX ".dfx"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
target_include_directories(fxhost_test_effect PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(fxhost_test_effect PRIVATE ${POSTER_TOOL_FLAGS})
target_link_options(fxhost_test_effect PRIVATE -static -Wl,--kill-at)
target_link_libraries(fxhost_test_effect PRIVATE framelib)

# Two modules that cannot load: one needs a DLL that does not exist, the other an entry
# point that the frame library lacks.
foreach(lack dll entry)
  set(implib ${CMAKE_BINARY_DIR}/lib/libfxhost_absent_${lack}.a)
  add_custom_command(
    OUTPUT ${implib}
    COMMAND i686-w64-mingw32-dlltool -d ${CMAKE_CURRENT_SOURCE_DIR}/fxhost_absent_${lack}.def
            -l ${implib}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fxhost_absent_${lack}.def
    VERBATIM)
  add_custom_target(fxhost_absent_${lack}_implib DEPENDS ${implib})
  add_library(fxhost_needs_absent_${lack} SHARED fxhost_needy_effect.cpp)
  add_dependencies(fxhost_needs_absent_${lack} fxhost_absent_${lack}_implib)
  set_target_properties(fxhost_needs_absent_${lack} PROPERTIES PREFIX "" SUFFIX ".dfx"
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_include_directories(fxhost_needs_absent_${lack} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(fxhost_needs_absent_${lack} PRIVATE -static -Wl,--kill-at)
  target_link_libraries(fxhost_needs_absent_${lack} PRIVATE ${implib})
endforeach()

poster_test(fxhost_test fxhost_test.cpp fxhost_files.cpp fxhost_process.cpp LIBS fxhost_lib)
add_dependencies(fxhost_test fxhost fxhost_test_effect fxhost_needs_absent_dll
                 fxhost_needs_absent_entry)

# The temporary output's name, on its own.
poster_test(fxhost_names_test fxhost_names_test.cpp LIBS fxhost_lib)

# Files made through the codec libraries: pixel kinds, damage, pages, metadata, output.
poster_test(fxhost_codecs_test fxhost_codecs_test.cpp codec_files.cpp fxhost_files.cpp
            fxhost_process.cpp LIBS codecs windowscodecs ole32 uuid)
add_dependencies(fxhost_codecs_test fxhost)

# Ctrl+C as a signal, which only a shell can send to the wine process.
poster_script_test(fxhost_ctrl_c TIMEOUT 120
                   COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fxhost_ctrl_c.sh run
                           ${CMAKE_BINARY_DIR}/bin)

# Stop and kill signals during a large write, and two Ctrl+C for an effect that hangs.
poster_script_test(fxhost_signals TIMEOUT 300
                   COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fxhost_signals.sh ${CMAKE_BINARY_DIR}/bin)

# Full and read-only disks: a small tmpfs the test mounts (skipped where it cannot).
poster_script_test(fxhost_full_disk TIMEOUT 300
                   COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fxhost_full_disk.sh ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(fxhost_full_disk PROPERTIES SKIP_RETURN_CODE 77)

# fxhost's image layer built with the host's compiler against native builds of the same
# codec libraries, writing and reading files (tests/fxhost/native).
poster_script_test(fxhost_native_image_layer TIMEOUT 600
                   COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fxhost/native/run.sh
                           ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
