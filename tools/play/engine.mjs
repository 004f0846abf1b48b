// A UCI engine as a child process: send a line, wait for a line, the last score it reported.
import { spawn } from 'node:child_process';

export class Engine {
  // command: the program and its arguments, separated by blanks. options: [name, value] pairs.
  constructor(command, options = [], label = command) {
    const parts = command.split(' ').filter(Boolean);
    this.label = label;
    this.options = options;
    this.proc = spawn(parts[0], parts.slice(1), { stdio: ['pipe', 'pipe', 'pipe'] });
    this.buffer = '';
    this.waiters = [];
    this.dead = false;
    this.stderr = '';
    this.lastInfo = null;
    this.proc.stdout.on('data', data => {
      this.buffer += data.toString();
      let i;
      while ((i = this.buffer.indexOf('\n')) >= 0) {
        const line = this.buffer.slice(0, i).replace(/\r$/, '');
        this.buffer = this.buffer.slice(i + 1);
        if (line.startsWith('info ') && / score /.test(line)) this.lastInfo = line;
        this.waiters = this.waiters.filter(w => !w(line));
      }
    });
    this.proc.stderr.on('data', data => { this.stderr += data.toString(); });
    this.proc.on('exit', (code, signal) => {
      this.dead = true;
      this.exit = signal || code;
      for (const w of this.waiters) w(null);
      this.waiters = [];
    });
    this.proc.on('error', () => { this.dead = true; });
    this.proc.stdin.on('error', () => {});
  }

  send(line) { if (!this.dead) this.proc.stdin.write(line + '\n'); }

  // The first line that satisfies pred, or null on time-out or exit.
  wait(pred, ms) {
    return new Promise(resolve => {
      if (this.dead) { resolve(null); return; }
      const f = line => {
        if (line === null) { clearTimeout(timer); resolve(null); return true; }
        if (pred(line)) { clearTimeout(timer); resolve(line); return true; }
        return false;
      };
      const timer = setTimeout(() => { this.waiters = this.waiters.filter(w => w !== f); resolve(null); }, ms);
      this.waiters.push(f);
    });
  }

  async init() {
    this.send('uci');
    if (!await this.wait(l => l === 'uciok', 20000)) throw new Error(`${this.label}: no uciok`);
    for (const [name, value] of this.options) this.send(`setoption name ${name} value ${value}`);
    await this.ready();
  }

  async ready() {
    this.send('isready');
    if (!await this.wait(l => l === 'readyok', 20000)) throw new Error(`${this.label}: no readyok`);
  }

  quit() {
    this.send('quit');
    return new Promise(resolve => {
      if (this.dead) { resolve(); return; }
      const t = setTimeout(() => this.proc.kill('SIGKILL'), 3000);
      this.proc.on('exit', () => { clearTimeout(t); resolve(); });
    });
  }
}

// The score of an info line from the mover's point of view: { cp } or { mate }, or null.
export function parseScore(line) {
  if (!line) return null;
  const m = / score (cp|mate) (-?\d+)/.exec(line);
  if (!m) return null;
  return m[1] === 'cp' ? { cp: +m[2] } : { mate: +m[2] };
}

// An option given on the command line as Name=Value (the name may hold blanks).
export function parseOption(text) {
  const i = text.indexOf('=');
  return i < 0 ? [text, ''] : [text.slice(0, i), text.slice(i + 1)];
}
