# Parameter panel: template, construction, dialog procedure; a host-like window under
# Xvfb with the system trackbar. Each is run again under the double-byte code page.
poster_test(dialog_template_test dialog_template_test.cpp LIBS poster_core LOCKS display)
poster_test_ja(dialog_template_test_ja dialog_template_test)
poster_test(dialog_panel_test dialog_panel_test.cpp LIBS comctl32 LOCKS display)
poster_test_ja(dialog_panel_test_ja dialog_panel_test)
poster_test(dialog_rows_test dialog_rows_test.cpp LIBS comctl32 LOCKS display)
poster_test(dialog_title_test dialog_title_test.cpp LIBS comctl32 LOCKS display)
poster_test(dialog_controls_test dialog_controls_test.cpp LIBS poster_core comctl32
            LOCKS display)
poster_test_ja(dialog_rows_test_ja dialog_rows_test)
