# Shared settings: the language, the module's strict compile flags, how a folder adds
# its share, the host tools' flags, the version. The native build of fxhost's image
# layer (tests/fxhost/native) takes them too.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(POSTER_MODULE_FLAGS -Wall -Wextra -Wshadow -Wvla -Werror -fno-exceptions -fno-rtti)
# Debug information for the module (it does not change the code): make dist moves it
# into a file of its own beside the package and ships the module stripped.
list(APPEND POSTER_MODULE_FLAGS -g)
set(POSTER_TOOL_FLAGS -Wall -Wextra -Wshadow)

# poster_module_part(NAME SOURCES...): one folder's sources of the module, compiled once
# with the module's flags; plugin/CMakeLists.txt puts the parts together. In the parts a
# function other files call is declared in a header before its definition, so one that
# does not match its declaration fails to compile rather than to link (the DLL entry
# point, which the system declares, is built apart).
function(poster_module_part name)
  add_library(${name} OBJECT ${ARGN})
  target_compile_options(${name} PRIVATE ${POSTER_MODULE_FLAGS} -Wmissing-declarations)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  add_dependencies(${name} frames_implib_gen)
endfunction()
# The project's version (project() in CMakeLists.txt) as the resource scripts take it.
set(POSTER_VERSION_DEFINITIONS
    POSTER_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    POSTER_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    POSTER_VERSION_PATCH=${PROJECT_VERSION_PATCH})
