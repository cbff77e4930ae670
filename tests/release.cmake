# The release: version information of the binaries, and the package that make dist
# writes, installed as a user would into a fresh wine prefix of its own.
poster_test(release_version_test release_version_test.cpp LIBS version)
target_compile_definitions(release_version_test PRIVATE ${POSTER_VERSION_DEFINITIONS})
add_dependencies(release_version_test fxhost)
