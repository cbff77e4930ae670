# Shared settings: the module's strict compile flags.
set(POSTER_MODULE_FLAGS -Wall -Wextra -Wshadow -Wvla -Werror -fno-exceptions -fno-rtti)
set(POSTER_TOOL_FLAGS -Wall -Wextra -Wshadow)
