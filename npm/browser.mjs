// quenfel in a browser: the engine runs in a Web Worker of its own. Where the page is
// cross-origin isolated (served with Cross-Origin-Opener-Policy: same-origin and
// Cross-Origin-Embedder-Policy: require-corp) it runs with threads, elsewhere its one-thread
// form. The engine's files are the package's engines/ folder: serve it with the page and
// give its address as engineUrl, unless it lies beside this module as ./engines/.
import { LineStream, inputLine, programOf } from './lines.mjs';

export function startEngine(options = {}) {
  const program = programOf(options);
  const isolated = globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
  const threads = options.threads === undefined || options.threads === 'auto' ? isolated : Boolean(options.threads);
  if (threads && !isolated) throw new Error('threads need a cross-origin isolated page (see the README)');
  const base = options.engineUrl ? new URL(options.engineUrl, globalThis.location?.href) : new URL('./engines/', import.meta.url);
  const folder = base.href.endsWith('/') ? base : new URL(`${base.href}/`);
  const file = new URL(`${program}${threads ? '' : '-single'}.js`, folder);
  const worker = new Worker(file);  // a classic worker: the engine's file is no module
  const stream = new LineStream();
  let quitting = null;
  worker.onmessage = event => stream.push(String(event.data));
  worker.onerror = event => {
    event.preventDefault?.();
    stream.push(`info string the engine's worker failed: ${event.message ?? 'unknown error'}`);
    stream.end();
    worker.terminate();
  };
  if (options.onLine) stream.onLine(options.onLine);

  return {
    program,
    threaded: threads,
    send(line) {
      if (stream.ended || quitting) throw new Error('the engine has ended');
      worker.postMessage(inputLine(line));
    },
    onLine: listener => stream.onLine(listener),
    lines: () => stream.lines(),
    [Symbol.asyncIterator]: () => stream.lines(),
    waitFor: test => stream.waitFor(test),
    // The engine ends at "quit" and closes its worker, which tells the page nothing: its last
    // lines (the best move of a search it was running) come within the grace time.
    quit({ grace = 250 } = {}) {
      if (!quitting) {
        quitting = new Promise(resolve => {
          if (stream.ended) { resolve(); return; }
          worker.postMessage('quit');
          setTimeout(() => { worker.terminate(); stream.end(); resolve(); }, grace);
        });
      }
      return quitting;
    },
  };
}

export function enginePath() {
  throw new Error('enginePath is for Node.js: in a browser the engine is a URL (engineUrl)');
}
