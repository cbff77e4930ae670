# Plug-in interface: text scanning, parameters, entry points, registration, resources.
poster_test(textscan_test textscan_test.cpp LIBS poster_core)
poster_test_ja(textscan_test_ja textscan_test)
