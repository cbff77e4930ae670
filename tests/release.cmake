# The release: version information of the binaries, and the package that make dist
# writes, installed as a user would into a fresh wine prefix of its own.
poster_test(release_version_test release_version_test.cpp LIBS version)
target_compile_definitions(release_version_test PRIVATE ${POSTER_VERSION_DEFINITIONS})
add_dependencies(release_version_test fxhost)

poster_script_test(release_install TIMEOUT 300
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release_install.sh
            ${CMAKE_BINARY_DIR}/release-install ${PROJECT_VERSION}
            $<TARGET_FILE:POSTER> $<TARGET_FILE:fxhost> $<TARGET_FILE:framelib>
            $<TARGET_FILE:release_version_test> ${PROJECT_SOURCE_DIR}/samples/astronaut.png)
