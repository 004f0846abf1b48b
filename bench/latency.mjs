#!/usr/bin/env node
// How closely the engine keeps a time limit and how fast it answers stop: for each program
// and thread count, every bench position (read from src/dev/bench.h) and a few positions whose
// quiescence trees are huge are searched with `go movetime 10`, `go movetime 100` and
// `go infinite` followed by `stop`; the time from the command to `bestmove` is measured
// through the pipes. Prints per case the overrun (answer time minus the budget; for stop the
// time from stop to bestmove) at the median, 95th and 99th percentile and the maximum, in ms.
//
//   node bench/latency.mjs [--engines PATH,PATH] [--threads 1,4] [--rounds N] [--limit MS]
//
// Defaults: build/quenfel32 and build/quenfel64, threads 1 and 4, 3 rounds over the
// positions, and a 5 ms limit: the last column says whether the 99th percentile is within it.
// Exit status 0 when every case is within the limit.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const opt = {};
for (let i = 0; i < args.length; i += 2) opt[args[i].replace(/^--/, '')] = args[i + 1];
const engines = (opt.engines || `${root}/build/quenfel32,${root}/build/quenfel64`).split(',');
const threadCounts = (opt.threads || '1,4').split(',').map(Number);
const rounds = +(opt.rounds || 3);
const limit = +(opt.limit || 5);

// The bench positions: {"placement", "side", "castling", "ep"} entries of src/dev/bench.h.
const benchSource = readFileSync(join(root, 'src/dev/bench.h'), 'utf8');
const positions = [...benchSource.matchAll(/\{"([1-8pnbrqkPNBRQK/]+)", "([wb])", "([KQkq-]+)", "([a-h1-8-]+)"\}/g)]
  .map(m => `${m[1]} ${m[2]} ${m[3]} ${m[4]}`);
if (positions.length < 20) {
  console.error(`latency: found only ${positions.length} bench positions in src/dev/bench.h`);
  process.exit(2);
}
// Queens everywhere: almost every node is a quiescence node, and the trees are enormous.
positions.push('kqqqqqqq/qq6/8/8/8/8/QQ6/KQQQQQQQ b - -', 'kqqqqqqq/qq6/8/8/8/8/QQ6/KQQQQQQQ w - -',
  'qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ w - -');

class Engine {
  constructor(path) {
    this.proc = spawn(path, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.buf = '';
    this.waiter = null;
    this.proc.stdout.on('data', d => {
      this.buf += d.toString();
      let i;
      while ((i = this.buf.indexOf('\n')) >= 0) {
        const line = this.buf.slice(0, i);
        this.buf = this.buf.slice(i + 1);
        const at = performance.now();
        if (this.waiter && this.waiter.pred(line)) {
          const w = this.waiter;
          this.waiter = null;
          w.resolve(at);
        }
      }
    });
  }
  send(s) { this.proc.stdin.write(s + '\n'); }
  // Sends s (if any) and resolves with the time at which a line matching pred arrived.
  until(pred, s) {
    return new Promise(resolve => {
      this.waiter = { pred, resolve };
      if (s) this.send(s);
    });
  }
  async ready() { await this.until(l => l === 'readyok', 'isready'); }
  quit() { this.send('quit'); }
}

const sleep = ms => new Promise(r => setTimeout(r, ms));
const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];

let failed = 0;
console.log('program     threads case          n   median    p95    p99    max  within');
for (const path of engines) {
  for (const threads of threadCounts) {
    const e = new Engine(path);
    e.send(`setoption name Threads value ${threads}`);
    await e.ready();
    const results = { 'movetime 10': [], 'movetime 100': [], stop: [] };
    for (let r = 0; r < rounds; r++) {
      for (const fen of positions) {
        for (const movetime of [10, 100]) {
          e.send(`position fen ${fen}`);
          await e.ready();
          const t0 = performance.now();
          const t1 = await e.until(l => l.startsWith('bestmove'), `go movetime ${movetime}`);
          results[`movetime ${movetime}`].push(t1 - t0 - movetime);
        }
        e.send(`position fen ${fen}`);
        e.send('go infinite');
        await sleep(20 + ((r * 37 + fen.length) % 60));
        const t0 = performance.now();
        const t1 = await e.until(l => l.startsWith('bestmove'), 'stop');
        results.stop.push(t1 - t0);
      }
    }
    e.quit();
    const name = path.split('/').pop();
    for (const [k, v] of Object.entries(results)) {
      const s = [...v].sort((a, b) => a - b);
      const ok = pct(s, 99) <= limit;
      if (!ok) failed++;
      console.log(`${name.padEnd(11)} ${String(threads).padStart(7)} ${k.padEnd(13)} ${String(s.length).padStart(3)} ` +
        `${[pct(s, 50), pct(s, 95), pct(s, 99), s[s.length - 1]].map(x => x.toFixed(1).padStart(6)).join(' ')}  ${ok ? 'yes' : 'NO'}`);
    }
  }
}
process.exit(failed ? 1 : 0);
