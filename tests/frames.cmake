# The frame library binding: the stand-in's export table, and POSTER.dfx run against a
# frame library in assembly that checks the two operations' calling conventions. That
# test lives in bin/conventions/ with a copy of POSTER.dfx and the checking library as
# the folder's TSWFRM40.dll, which the loader takes from the executable's folder.
poster_script_test(frames_standin_exports
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frames_standin_exports.sh $<TARGET_FILE:framelib>)

set(conventions_dir ${CMAKE_BINARY_DIR}/bin/conventions)
add_library(frames_checking SHARED frames_checking.S frames_checking.def)
set_target_properties(frames_checking PROPERTIES OUTPUT_NAME TSWFRM40 PREFIX ""
                      RUNTIME_OUTPUT_DIRECTORY ${conventions_dir}
                      ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/conventions)
target_link_options(frames_checking PRIVATE -static -static-libgcc)

add_custom_command(
  OUTPUT ${conventions_dir}/POSTER.dfx
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:POSTER> ${conventions_dir}/POSTER.dfx
  DEPENDS POSTER
  VERBATIM)
add_custom_target(frames_conventions_module DEPENDS ${conventions_dir}/POSTER.dfx)

poster_test(frames_binding_test frames_binding_test.cpp LIBS comctl32 LOCKS display)
set_target_properties(frames_binding_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${conventions_dir})
add_dependencies(frames_binding_test frames_checking frames_conventions_module)
