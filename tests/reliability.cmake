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
