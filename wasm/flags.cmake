# The WebAssembly build (emscripten: `emcmake cmake -S . -B build-wasm`): the compile flags,
# read before anything is found or built. Two forms of each program come out of one
# configure: the threaded one (pthreads over a SharedArrayBuffer) in this build, and the
# one-thread form, for pages that are not cross-origin isolated, in build-wasm/single,
# built by the same sources with QUENFEL_WASM_THREADS=OFF (wasm/programs.cmake).
option(QUENFEL_WASM_THREADS "WebAssembly: build with threads (pthreads); OFF gives the one-thread form" ON)
# Where the programs' files go (the one-thread form puts them beside the threaded ones).
set(QUENFEL_WASM_OUTPUT_DIR "" CACHE PATH "WebAssembly: the folder of the programs' files")

# Only the two programs: the tests run them under Node.js and in a browser.
set(QUENFEL_TESTS OFF CACHE BOOL "" FORCE)
set(QUENFEL_BENCH OFF CACHE BOOL "" FORCE)
if(QUENFEL_WASM_THREADS)
  # FindThreads needs it in the compile and link flags to find the thread library.
  string(APPEND CMAKE_CXX_FLAGS " -pthread")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -pthread")
endif()

# emscripten's JavaScript optimiser, run by the link step under Node.js, needs the acorn that
# Debian keeps in /usr/share/nodejs, where a Node.js from another repository does not look.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()
