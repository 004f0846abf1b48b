// quenfel's start, after emscripten's module factory @QUENFEL_WASM_FACTORY@ in the same file.
//
// Under Node.js (`node quenfel64.js [bench [DEPTH]]`) the program reads standard input and
// writes standard output as the native one does. In a Web Worker each message the page
// posts is a line of input (a string, the newline may be left out) and each line of output
// is posted back as a string without its newline. A pthread's own worker loads this file
// too, and then does nothing here: its worker.js runs the factory.
//
// The input goes to the engine through a small byte queue in its memory (shell/rawio.cpp):
// this thread writes into it and the engine's reader takes from it, so that this thread
// never blocks and stays free for the output, which the engine's threads hand to it.
(function () {
  'use strict';
  if (typeof Module != 'undefined') return;  // a pthread's worker (worker.js made Module)
  const factory = @QUENFEL_WASM_FACTORY@;
  // The one-thread form, which the threaded one hands over to where there is no shared
  // memory; empty in the one-thread form itself.
  const single = '@QUENFEL_WASM_SINGLE@';
  const threads = @QUENFEL_WASM_THREADS_JS@;
  const isNode = typeof process == 'object' && typeof process.versions == 'object' &&
                 typeof process.versions.node == 'string';

  // Starts the engine. io: write(bytes) for a line of output (without its newline),
  // error(bytes) for a line of standard error, exit(status) at its end. Returns input(bytes)
  // and end(), which queue input and its end.
  function start(io, args, extra) {
    const pending = [];  // input the engine's queue has had no room for yet
    let ready = false, ended = false, endSent = false, exited = false, retry = null;
    const config = Object.assign({
      arguments: args,
      // Without threads main() is called here (runMain), so that its end is seen after the
      // waits that unwound it: emscripten 3.1.6 ends the program only when main() returns
      // without having waited.
      noInitialRun: !threads,
      // The engine's bytes, one by one, turned into lines here.
      stdout: lineSink(io.write),
      stderr: lineSink(io.error),
      // The runtime ends (onExit), or only main() has returned while the runtime is kept
      // for a wait (quit without onExit): emscripten's own way then is to throw.
      onExit: status => { exited = true; io.exit(status); },
      quit: (status, toThrow) => { if (!exited) throw toThrow; },
      onRuntimeInitialized: () => { ready = true; pump(); if (!threads) runMain(); },
    }, extra);
    function runMain() {
      const encoder = new TextEncoder();
      const words = ['./this.program', ...args].map(a => {
        const bytes = encoder.encode(a + '\0');
        const at = config._malloc(bytes.length);
        config.writeArrayToMemory(bytes, at);
        return at;
      });
      const argv = config._malloc(4 * (words.length + 1));
      config.writeArrayToMemory(new Uint8Array(new Uint32Array([...words, 0]).buffer), argv);
      Promise.resolve(config.ccall('main', 'number', ['number', 'number'], [words.length, argv], { async: true }))
        .then(status => { if (!exited) config._exit(status); });
    }
    function lineSink(emit) {
      let line = new Uint8Array(256), length = 0;
      return code => {
        if (code === null || code === undefined) return;
        code &= 255;
        if (code === 10) { emit(line.slice(0, length)); length = 0; return; }
        if (length === line.length) { const wider = new Uint8Array(length * 2); wider.set(line); line = wider; }
        line[length++] = code;
      };
    }
    function pump() {
      retry = null;
      if (!ready || exited) return;
      while (pending.length > 0) {
        const room = config._quenfel_input_room();
        if (room <= 0) {
          // The engine's queue is full (it holds about a megabyte): again when it has read.
          retry = setTimeout(pump, 2);
          return;
        }
        const chunk = pending[0];
        const n = Math.min(room, chunk.length);
        config.writeArrayToMemory(chunk.subarray(0, n), config._quenfel_input_buffer());
        config._quenfel_input_push(n);
        if (n === chunk.length) pending.shift(); else pending[0] = chunk.subarray(n);
        resume();
      }
      if (io.drained) io.drained();
      if (ended && !endSent) {
        endSent = true;
        config._quenfel_input_end();
        resume();
      }
    }
    // The one-thread form waits for input by unwinding to the event loop: it goes on here.
    function resume() {
      const go = config.quenfelResume;
      if (go && !exited) { config.quenfelResume = null; go(); }
    }
    factory(config);
    return {
      input: bytes => { if (!ended && bytes.length > 0) { pending.push(bytes); if (!retry) pump(); } },
      end: () => { ended = true; if (!retry) pump(); },
      pendingBytes: () => pending.reduce((sum, c) => sum + c.length, 0),
    };
  }

  if (isNode) {
    if (typeof require == 'undefined' || typeof module == 'undefined' || require.main !== module) return;
    const fs = require('fs');
    const path = require('path');
    // The loader's fetch fails on a file path under Node.js 20: the .wasm is read here.
    const wasmFile = path.join(__dirname, path.basename(__filename, '.js') + '.wasm');
    const newline = Buffer.from('\n');
    const write = (fd, bytes) => {
      // Whole lines, written before the process may end.
      const data = Buffer.concat([Buffer.from(bytes.buffer, bytes.byteOffset, bytes.length), newline]);
      for (let off = 0; off < data.length;) {
        try {
          off += fs.writeSync(fd, data, off);
        } catch (e) {
          if (e.code !== 'EAGAIN') return;  // a closed pipe: the reader is gone
          Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 1);
        }
      }
    };
    let paused = false;
    const engine = start({
      write: bytes => write(1, bytes),
      error: bytes => write(2, bytes),
      exit: status => process.exit(status),
      // Input is read on while the engine's queue and this side hold less than a megabyte.
      drained: () => { if (paused) { paused = false; process.stdin.resume(); } },
    }, process.argv.slice(2), { wasmBinary: fs.readFileSync(wasmFile) });
    process.stdin.on('data', chunk => {
      engine.input(new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length));
      if (!paused && engine.pendingBytes() > (1 << 20)) { paused = true; process.stdin.pause(); }
    });
    process.stdin.on('end', () => engine.end());
    process.stdin.on('error', () => engine.end());
    return;
  }

  if (typeof importScripts != 'function') return;  // neither Node.js nor a worker: nothing to start
  if (single && !(self.crossOriginIsolated && typeof SharedArrayBuffer == 'function')) {
    // No shared memory for threads here: the one-thread form runs in this worker instead.
    importScripts(new URL(single, self.location.href).href);
    return;
  }
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();
  let closed = false;
  const engine = start({
    write: bytes => { if (!closed) postMessage(decoder.decode(bytes)); },
    error: bytes => console.error(decoder.decode(bytes)),
    // The engine has ended (quit): so does its worker.
    exit: () => { closed = true; self.close(); },
  }, [], {
    // A thread's worker loads this very file.
    mainScriptUrlOrBlob: self.location.href,
  });
  self.onmessage = e => {
    if (typeof e.data != 'string') return;
    engine.input(encoder.encode(e.data.endsWith('\n') ? e.data : e.data + '\n'));
  };
})();
