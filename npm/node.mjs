// quenfel under Node.js: the engine runs in a child process of the same Node.js, reading
// the lines sent and writing its own, as the native program does.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { LineStream, inputLine, programOf } from './lines.mjs';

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
  createInterface({ input: child.stdout, crlfDelay: Infinity }).on('line', line => stream.push(line));
  const exited = new Promise(resolve => {
    child.on('close', (code, signal) => { stream.end(); resolve(code ?? (signal ? 128 : 1)); });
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
