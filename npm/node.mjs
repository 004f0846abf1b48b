// quenfel under Node.js: the engine runs in a child process of the same Node.js, reading
// the lines sent and writing its own, as the native program does.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { LineStream, inputLine, programOf } from './lines.mjs';

const END = Symbol('end');

export function enginePath(program = 'quenfel64', threads = true) {
  return fileURLToPath(new URL(`./engines/${programOf({ program })}${threads ? '' : '-single'}.js`, import.meta.url));
}

export function startEngine(options = {}) {
  const program = programOf(options);
  // Node.js shares memory between threads: the threaded form, unless one thread is asked.
  const threads = options.threads === undefined || options.threads === 'auto' ? true : Boolean(options.threads);
  const child = spawn(process.execPath, [enginePath(program, threads)], { stdio: ['pipe', 'pipe', 'inherit'] });
  const stream = new LineStream();
  if (options.onLine) stream.onLine(options.onLine);
  // One line a turn of the event loop, as a worker's messages come in a browser: a program
  // that awaits a line then sees the lines after it (readline hands a chunk's lines over all
  // at once, before any await goes on).
  const pending = [];
  let draining = false;
  const drain = () => {
    const next = pending.shift();
    if (next === undefined) { draining = false; return; }
    if (next === END) stream.end(); else stream.push(next);
    setImmediate(drain);
  };
  const deliver = item => { pending.push(item); if (!draining) { draining = true; setImmediate(drain); } };
  createInterface({ input: child.stdout, crlfDelay: Infinity }).on('line', deliver);
  const exited = new Promise(resolve => {
    child.on('close', (code, signal) => {
      deliver(END);
      const status = code ?? (signal ? 128 : 1);
      // Resolved once the lines before the end have been handed over.
      const wait = () => (stream.ended ? resolve(status) : setImmediate(wait));
      wait();
    });
  });
  child.stdin.on('error', () => {});  // a program that has ended reads nothing more
  let quitting = null;

  return {
    program,
    threaded: threads,
    exited,
    send(line) {
      if (stream.ended || quitting) throw new Error('the engine has ended');
      child.stdin.write(`${inputLine(line)}\n`);
    },
    onLine: listener => stream.onLine(listener),
    lines: () => stream.lines(),
    [Symbol.asyncIterator]: () => stream.lines(),
    waitFor: test => stream.waitFor(test),
    // quit, then the end of input; the promise gives the exit status.
    quit() {
      if (!quitting) {
        if (!stream.ended) {
          child.stdin.write('quit\n');
          child.stdin.end();
        }
        quitting = exited;
      }
      return quitting;
    },
  };
}
