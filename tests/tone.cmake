# Tone map: curve reset, flip and build, channel selection, posterisation. The row forms:
# every form exact against its tables, the per-run choice, and the whole effect through
# the module with whatever form it picks.
poster_test(tonemap_test tonemap_test.cpp tonemap_select_test.cpp tonemap_closedform_test.cpp
            LIBS poster_core)
poster_test(rowkernel_test rowkernel_exact_test.cpp rowkernel_plan_test.cpp LIBS poster_core)
poster_test(rowkernel_effect_test rowkernel_effect_test.cpp effect_frames.cpp
            LIBS poster_core framelib)
# The whole effect again as on processors without vectors, with SSE2 only, SSE2 and
# SSSE3, and AVX2 without AVX-512; the forms alone as on an SSSE3 processor (the forms it
# cannot run are named as skipped in the output).
foreach(cap none sse2 ssse3 avx2)
  add_test(NAME rowkernel_effect_test_${cap} COMMAND rowkernel_effect_test)
  set_tests_properties(rowkernel_effect_test_${cap} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "POSTER_SIMD=${cap}")
endforeach()
add_test(NAME rowkernel_test_ssse3 COMMAND rowkernel_test)
set_tests_properties(rowkernel_test_ssse3 PROPERTIES TIMEOUT 600 ENVIRONMENT "POSTER_SIMD=ssse3")
