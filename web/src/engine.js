// quenfel in a Web Worker: one UCI line per message each way. The Engine class keeps the
// protocol's order: options are sent only while no search runs (the engine drops them during
// one), a new search first stops the one before and waits for its `bestmove`, and the lines
// of a stopped search never reach the caller of the next.
import { parseInfo, parseOption } from './uci.js';

export const PROGRAMS = ['quenfel64', 'quenfel32'];

export const engineUrl = program => new URL(`engine/${program}.js`, document.baseURI).href;

export class Engine {
  // onLine(direction, line) sees every line: '>' sent, '<' received.
  constructor(program, { onLine = () => {}, onError = () => {} } = {}) {
    this.program = program;
    this.onLine = onLine;
    this.onError = onError;
    this.options = new Map(); // name -> option from the uci answer
    this.values = new Map(); // name -> value sent to the engine
    this.wanted = new Map(); // name -> value for the next search
    this.waiters = []; // { test(line), resolve }
    this.search = null; // { onInfo, resolve, stopped }
    this.chain = Promise.resolve();
    this.generation = 0;
    this.startedAt = performance.now();
    this.firstLineAfter = null;
    this.worker = new Worker(engineUrl(program));
    this.worker.onmessage = event => this.receive(String(event.data));
    this.worker.onerror = event => this.onError(event.message || 'the engine could not be started');
  }

  send(line) {
    this.onLine('>', line);
    this.worker.postMessage(line);
  }

  receive(line) {
    if (this.firstLineAfter === null) {
      this.firstLineAt = performance.now(); // in a page: since it began to load
      this.firstLineAfter = this.firstLineAt - this.startedAt;
    }
    this.onLine('<', line);
    const search = this.search;
    if (search && line.startsWith('bestmove')) {
      this.search = null;
      const [, best, , ponder] = line.split(/\s+/);
      search.resolve(search.stopped ? { stopped: true, best } : { best: best === '0000' ? null : best, ponder });
    } else if (search && !search.stopped && line.startsWith('info')) {
      const info = parseInfo(line);
      if (info) search.onInfo(info);
    }
    for (const waiter of this.waiters.slice()) {
      if (waiter.test(line)) {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        waiter.resolve(line);
      }
    }
  }

  waitFor(test) {
    return new Promise(resolve => this.waiters.push({ test, resolve }));
  }

  // `uci` and its answer, before anything queued after it; resolves with { name, options }
  // at `uciok`.
  start() {
    return this.queue(() => this.handshake());
  }

  async handshake() {
    const lines = [];
    const collect = this.waitFor(line => (lines.push(line), line === 'uciok'));
    this.send('uci');
    await collect;
    for (const line of lines) {
      const option = parseOption(line);
      if (option) {
        this.options.set(option.name, option);
      }
    }
    this.name = (lines.find(l => l.startsWith('id name ')) || '').slice(8) || this.program;
    return { name: this.name, options: this.options };
  }

  has(name) {
    return this.options.has(name);
  }

  // The value the next search runs with (sent before it, if the engine has the option).
  set(name, value) {
    this.wanted.set(name, String(value));
  }

  // Runs `fn` after everything queued before it.
  queue(fn) {
    const run = this.chain.then(fn);
    this.chain = run.catch(() => {});
    return run;
  }

  newGame() {
    this.stop();
    return this.queue(async () => {
      this.send('ucinewgame');
      await this.ready();
    });
  }

  ready() {
    const answer = this.waitFor(line => line === 'readyok');
    this.send('isready');
    return answer;
  }

  // Stops the running search, if any (its `bestmove` resolves that search as stopped).
  stop() {
    this.generation++;
    if (this.search && !this.search.stopped) {
      this.search.stopped = true;
      this.send('stop');
    }
  }

  // Searches: sets the wanted options, sends `position` and `go`, calls onInfo(info) for each
  // `info` line and resolves with { best, ponder } at `bestmove`, or { stopped: true } when
  // a later search or stop() came first.
  run(positionCommand, goCommand, onInfo = () => {}) {
    this.stop();
    const generation = this.generation;
    return this.queue(async () => {
      if (generation !== this.generation) return { stopped: true };
      let changed = false;
      for (const [name, value] of this.wanted) {
        if (!this.has(name) || this.values.get(name) === value) continue;
        this.send(`setoption name ${name} value ${value}`);
        this.values.set(name, value);
        changed = true;
      }
      if (changed) await this.ready();
      if (generation !== this.generation) return { stopped: true };
      return new Promise(resolve => {
        this.search = { onInfo, resolve, stopped: false };
        this.send(positionCommand);
        this.send(goCommand);
      });
    });
  }

  terminate() {
    this.stop();
    this.worker.terminate();
    for (const waiter of this.waiters) waiter.resolve(null);
    this.waiters = [];
    if (this.search) this.search.resolve({ stopped: true });
    this.search = null;
  }
}
