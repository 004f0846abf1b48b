// What both starts share: the lines an engine writes, handed to the callbacks and the
// iterators that want them, and the wait for one line.

export class LineStream {
  #listeners = new Set();
  #readers = new Set();
  #endListeners = new Set();
  #ended = false;

  // A line from the engine, without its newline.
  push(line) {
    for (const listener of [...this.#listeners]) listener(line);
    for (const reader of this.#readers) reader.give(line);
  }

  // The engine has ended: iterators finish once they have given every line before it.
  end() {
    this.#ended = true;
    for (const reader of this.#readers) reader.finish();
    this.#readers.clear();
    for (const listener of [...this.#endListeners]) listener();
    this.#endListeners.clear();
  }

  get ended() { return this.#ended; }

  onLine(listener) {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  // Every line from now on, until the engine ends (or the loop is left).
  lines() {
    const queue = [];
    let waiting = null;
    let done = this.#ended;
    const reader = {
      give: line => { if (waiting) { waiting({ value: line, done: false }); waiting = null; } else queue.push(line); },
      finish: () => { done = true; if (waiting) { waiting({ value: undefined, done: true }); waiting = null; } },
    };
    if (!done) this.#readers.add(reader);
    const readers = this.#readers;
    return {
      next: () => {
        if (queue.length > 0) return Promise.resolve({ value: queue.shift(), done: false });
        if (done) return Promise.resolve({ value: undefined, done: true });
        return new Promise(resolve => { waiting = resolve; });
      },
      return: () => {
        readers.delete(reader);
        done = true;
        queue.length = 0;
        return Promise.resolve({ value: undefined, done: true });
      },
      [Symbol.asyncIterator]() { return this; },
    };
  }

  // The first line from now on that starts with `test` (a string) or passes it (a function).
  waitFor(test) {
    const matches = typeof test === 'function' ? test : line => line.startsWith(test);
    return new Promise((resolve, reject) => {
      if (this.#ended) { reject(new Error('the engine has ended')); return; }
      const done = () => { stopLines(); this.#endListeners.delete(ended); };
      const ended = () => { done(); reject(new Error('the engine has ended')); };
      const stopLines = this.onLine(line => { if (matches(line)) { done(); resolve(line); } });
      this.#endListeners.add(ended);
    });
  }
}

export const PROGRAMS = ['quenfel32', 'quenfel64'];

export function programOf(options) {
  const program = options.program ?? 'quenfel64';
  if (!PROGRAMS.includes(program)) throw new TypeError(`program must be quenfel32 or quenfel64, not ${program}`);
  return program;
}

// One line of input: a string without a newline in it (the newline is added).
export function inputLine(line) {
  const text = String(line);
  if (/[\r\n]/.test(text)) throw new TypeError('send takes one line, without a newline in it');
  return text;
}
