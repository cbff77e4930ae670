# The image codec libraries (libtiff, libpng, libjpeg-turbo, zlib, libwebp, giflib) that
# scripts/codecs.sh cross-builds from Debian's sources into a cache outside the tree.
# POSTER_CODECS is that folder; the Makefile passes it, and without it the script's own
# rule names it. With POSTER_NATIVE set (tests/fxhost/native) they are the host
# compiler's build of the same sources (scripts/codecs.sh --native).
if(POSTER_NATIVE)
  set(codecs_options --native)
endif()
if(NOT POSTER_CODECS)
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/codecs.sh ${codecs_options} --prefix
                  OUTPUT_VARIABLE POSTER_CODECS OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(POSTER_CODECS ${POSTER_CODECS} CACHE PATH "Install folder of the built codec libraries")
if(NOT EXISTS ${POSTER_CODECS}/.complete)
  message(FATAL_ERROR "The codec libraries are not built in ${POSTER_CODECS}: "
                      "run bash scripts/codecs.sh ${codecs_options} (make does it for you)")
endif()

# One target for all of them, in link order (libtiff uses libjpeg and zlib, libpng
# zlib, libwebp's mux and demux libraries libwebp; giflib stands alone).
add_library(codecs INTERFACE)
target_include_directories(codecs SYSTEM INTERFACE ${POSTER_CODECS}/include)
target_link_libraries(codecs INTERFACE
    ${POSTER_CODECS}/lib/libtiff.a ${POSTER_CODECS}/lib/libpng16.a
    ${POSTER_CODECS}/lib/libjpeg.a ${POSTER_CODECS}/lib/libz.a
    ${POSTER_CODECS}/lib/libwebpmux.a ${POSTER_CODECS}/lib/libwebpdemux.a ${POSTER_CODECS}/lib/libwebp.a
    ${POSTER_CODECS}/lib/libgif.a)
if(NOT WIN32)
  target_link_libraries(codecs INTERFACE m)
endif()
