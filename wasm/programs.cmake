# The WebAssembly build's programs (read after their targets are made). Each program is a
# .js, emscripten's module factory followed by quenfel's start (wasm/launcher.js), and a
# .wasm; the threaded form adds the .worker.js that each of its threads' Web Workers runs.
#
#   quenfel64.js, .wasm, .worker.js    threads (Node.js, or a cross-origin isolated page)
#   quenfel64-single.js, .wasm         one thread, for a page without SharedArrayBuffer;
#                                      quenfel64.js loads it by itself in such a page
#
# Memory grows as the hash table asks, up to 2 GB: the largest table (Hash 512, 384 MB of
# entries) and the one it replaces fit beside the four threads' own tables and stacks.
set(wasm_common
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMAXIMUM_MEMORY=2147483648
  -sEXIT_RUNTIME=1 -sMODULARIZE=1 -sENVIRONMENT=web,worker,node
)
if(QUENFEL_WASM_THREADS)
  # main() runs on a thread of its own, so that it and the input's reader thread may block
  # while the JavaScript thread that started them stays free for the input and the output.
  # Its pool holds a worker for each thread the engine starts (main, reader, three helpers);
  # each thread has the 8 MB stack of a native Linux thread.
  set(wasm_form -pthread -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=5
      -sTOTAL_STACK=8388608 -sDEFAULT_PTHREAD_STACK_SIZE=8388608 -sEXPORTED_RUNTIME_METHODS=[writeArrayToMemory])
  set(QUENFEL_WASM_THREADS_JS true)
  set(wasm_suffix "")
  set(wasm_factory_suffix _threads)
else()
  # One thread: the search lets the input in by unwinding to the event loop now and then
  # (ASYNCIFY, at the poll of the input, rate-limited by the clock: shell/rawio.cpp).
  set(QUENFEL_WASM_THREADS_JS false)
  set(wasm_form -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=[quenfel_yield,quenfel_wait_input]"
      -sASYNCIFY_STACK_SIZE=1048576 -sTOTAL_STACK=8388608)
  list(APPEND wasm_form -sEXPORTED_RUNTIME_METHODS=[writeArrayToMemory,ccall] -sEXPORTED_FUNCTIONS=[_main,_malloc,_exit])
  set(wasm_suffix -single)
  set(wasm_factory_suffix _single)
endif()

foreach(program quenfel32 quenfel64)
  set(QUENFEL_WASM_FACTORY ${program}${wasm_factory_suffix})
  if(QUENFEL_WASM_THREADS)
    set(QUENFEL_WASM_SINGLE ${program}-single.js)
  else()
    set(QUENFEL_WASM_SINGLE "")
  endif()
  set(launcher ${CMAKE_BINARY_DIR}/launcher-${program}${wasm_suffix}.js)
  configure_file(${CMAKE_SOURCE_DIR}/wasm/launcher.js ${launcher} @ONLY)
  target_link_options(${program} PRIVATE ${wasm_common} ${wasm_form} -sEXPORT_NAME=${QUENFEL_WASM_FACTORY}
                      "SHELL:--extern-post-js ${launcher}")
  set_target_properties(${program} PROPERTIES OUTPUT_NAME ${program}${wasm_suffix} LINK_DEPENDS ${launcher})
  if(QUENFEL_WASM_OUTPUT_DIR)
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUENFEL_WASM_OUTPUT_DIR})
  endif()
endforeach()
# The developer tool is not part of the WebAssembly build.
set_target_properties(quenfel-tool PROPERTIES EXCLUDE_FROM_ALL ON)

if(QUENFEL_WASM_THREADS)
  # The one-thread form: the same sources configured again without threads, its programs
  # written beside these.
  include(ExternalProject)
  ExternalProject_Add(quenfel_wasm_single
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/single
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DQUENFEL_WASM_THREADS=OFF -DQUENFEL_WASM_OUTPUT_DIR=${CMAKE_BINARY_DIR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endif()
