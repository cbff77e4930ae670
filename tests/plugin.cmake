# Plug-in interface: text scanning, parameters, entry points, registration, resources,
# the binary's tables, the folders' floors, and a bounded fuzz run. Scanning runs again
# in code page 932.
poster_test(textscan_test textscan_test.cpp LIBS poster_core)
poster_test_ja(textscan_test_ja textscan_test)
poster_test(plugin_blocks_test plugin_blocks_test.cpp LIBS poster_core)
poster_test(plugin_parms_test plugin_parms_test.cpp)
poster_test(plugin_entries_test plugin_entries_test.cpp)
poster_test(plugin_resources_test plugin_resources_test.cpp LIBS gdi32)
poster_test(plugin_register_test plugin_register_test.cpp LIBS advapi32 LOCKS poster_registry)
poster_test(plugin_fuzz_test plugin_fuzz_test.cpp LIBS poster_core)
poster_test_ja(plugin_fuzz_test_ja plugin_fuzz_test)

poster_script_test(plugin_regsvr32 TIMEOUT 120 LOCKS poster_registry
                   COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/plugin_regsvr32.sh
                           $<TARGET_FILE:POSTER>)
poster_script_test(plugin_binary
                   COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/plugin_binary.sh
                           $<TARGET_FILE:POSTER>)
poster_script_test(module_floors
                   COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/module_floors.sh ${PROJECT_SOURCE_DIR})
