# The effect's inner loop: every row form exact against its tables, and the per-run choice.
poster_test(rowkernel_test rowkernel_exact_test.cpp rowkernel_plan_test.cpp LIBS poster_core)
