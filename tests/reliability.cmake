# Reliability: what the module guarantees to the process it lives in. Leak measures that
# work under wine, long life cycles, load and unload, real memory exhaustion, hostile
# input at page ends, stops at every row, and a hostile host under the fault guard.
poster_test(reliability_counts_test reliability_counts_test.cpp LIBS gdi32 LOCKS display)
poster_test(reliability_effectcycles_test reliability_effectcycles_test.cpp LIBS framelib)
poster_test(reliability_panelcycles_test reliability_panelcycles_test.cpp LIBS comctl32
            LOCKS display)
poster_test(reliability_loadunload_test reliability_loadunload_test.cpp LIBS comctl32
            LOCKS display)
poster_test(reliability_exhaustion_test reliability_exhaustion_test.cpp LIBS framelib comctl32
            LOCKS display)
poster_test(reliability_abort_test reliability_abort_test.cpp effect_frames.cpp LIBS framelib)
poster_test(reliability_effectfuzz_test reliability_effectfuzz_test.cpp)
poster_test(reliability_panelfuzz_test reliability_panelfuzz_test.cpp
            LIBS poster_core framelib comctl32 LOCKS display)
poster_test_ja(reliability_panelfuzz_test_ja reliability_panelfuzz_test)
poster_test(reliability_faultguard_test reliability_faultguard_test.cpp)
poster_test(reliability_hostile_test reliability_hostile_test.cpp effect_frames.cpp LIBS framelib)
poster_test(reliability_nullrecords_test reliability_nullrecords_test.cpp LIBS comctl32
            LOCKS display)

# A careless host: runs it leaves by longjmp, C++ exception or structured exception, a
# record shared by two threads, a refused panel and the panel's procedure after its end.
# The C++ share is a DLL on the compiler's shared runtime, which the test carries along.
# The project's link flags make every binary static, so this one DLL is linked apart.
set(cxx_host_dll ${CMAKE_BINARY_DIR}/bin/reliability_cxx_host.dll)
set(cxx_host_implib ${CMAKE_BINARY_DIR}/lib/libreliability_cxx_host.dll.a)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE poster_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(poster_libgcc_dir ${poster_libgcc} DIRECTORY)
find_file(POSTER_LIBGCC_DLL libgcc_s_dw2-1.dll PATHS ${poster_libgcc_dir}
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(POSTER_WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/i686-w64-mingw32/lib
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(
  OUTPUT ${cxx_host_dll} ${cxx_host_implib}
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -O1 -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR}
          -shared -static-libstdc++ -shared-libgcc
          ${CMAKE_CURRENT_SOURCE_DIR}/reliability_cxx_host.cpp -o ${cxx_host_dll}
          -Wl,--out-implib,${cxx_host_implib}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${POSTER_LIBGCC_DLL} ${POSTER_WINPTHREAD_DLL}
          ${CMAKE_BINARY_DIR}/bin
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/reliability_cxx_host.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/reliability_cxx_host.h
  VERBATIM)
add_custom_target(reliability_cxx_host DEPENDS ${cxx_host_dll})
poster_test(reliability_careless_test reliability_careless_test.cpp effect_frames.cpp
            LIBS framelib ${cxx_host_implib} comctl32 LOCKS display)
add_dependencies(reliability_careless_test reliability_cxx_host)
target_compile_definitions(reliability_careless_test PRIVATE POSTER_CXX_HOST_IMPORT)
