# Shared settings: the module's strict compile flags, and how a folder adds its share.
set(POSTER_MODULE_FLAGS -Wall -Wextra -Wshadow -Wvla -Werror -fno-exceptions -fno-rtti)
set(POSTER_TOOL_FLAGS -Wall -Wextra -Wshadow)

# poster_module_part(NAME SOURCES...): one folder's sources of the module, compiled once
# with the module's flags; plugin/CMakeLists.txt puts the parts together.
function(poster_module_part name)
  add_library(${name} OBJECT ${ARGN})
  target_compile_options(${name} PRIVATE ${POSTER_MODULE_FLAGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  add_dependencies(${name} frames_implib_gen)
endfunction()
