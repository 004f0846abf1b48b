#!/usr/bin/env node
// Nodes per second of the WebAssembly build under Node.js beside the native programs, one
// thread and four, in one run:
//   node bench/wasm_compare.mjs [--native build] [--wasm build-wasm] [--movetime 1000] [--threads 1,4]
// For quenfel32 and quenfel64: the native program, the threaded WebAssembly form
// (PROGRAM.js) and the one-thread form (PROGRAM-single.js, one thread only), each searching
// the eight positions of bench/positions.sh for MOVETIME ms from a fresh table (Hash 16); a
// search's rate is the nps of its last line that has one. Prints the mean rates per program,
// form and thread count and their ratios to the native program's. Run it on a quiet machine
// with at least four free cores (the four-thread rows need them).
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const opt = { native: 'build', wasm: 'build-wasm', movetime: '1000', threads: '1,4' };
for (let i = 0; i < argv.length; i += 2) opt[argv[i].replace(/^--/, '')] = argv[i + 1];
const movetime = Number(opt.movetime);
const threadCounts = opt.threads.split(',').map(Number);
const positions = [...readFileSync(path.join(here, 'positions.sh'), 'utf8').matchAll(/^\s*"([^"]+)"\s*$/gm)].map(m => m[1]);

// One engine over UCI: the nps of a movetime search of each position.
function measure(cmd, args, threads) {
  return new Promise((resolve, reject) => {
    const p = spawn(cmd, args, { stdio: ['pipe', 'pipe', 'inherit'] });
    const rates = [];
    let buf = '', last = null, index = -1;
    const next = () => {
      index++;
      if (index === positions.length) { p.stdin.write('quit\n'); return; }
      last = null;
      p.stdin.write(`setoption name Hash value 16\nucinewgame\nposition fen ${positions[index]}\ngo movetime ${movetime}\n`);
    };
    p.stdout.on('data', d => {
      buf += d;
      let i;
      while ((i = buf.indexOf('\n')) >= 0) {
        const line = buf.slice(0, i);
        buf = buf.slice(i + 1);
        const m = / nps (\d+)/.exec(line);
        if (m) last = Number(m[1]);
        if (line === 'readyok') next();
        if (line.startsWith('bestmove')) { rates.push(last); next(); }
      }
    });
    p.on('error', reject);
    p.on('exit', () => resolve(rates));
    p.stdin.write(`uci\nsetoption name Threads value ${threads}\nisready\n`);
  });
}

const mean = a => a.reduce((s, x) => s + x, 0) / a.length;
const geomean = a => Math.exp(mean(a.map(Math.log)));
const rows = [];
for (const program of ['quenfel32', 'quenfel64']) {
  const forms = [
    ['native', path.resolve(opt.native, program), []],
    ['wasm threads', process.execPath, [path.resolve(opt.wasm, `${program}.js`)]],
    ['wasm single', process.execPath, [path.resolve(opt.wasm, `${program}-single.js`)]],
  ];
  for (const threads of threadCounts) {
    let native = null;
    for (const [form, cmd, args] of forms) {
      if (form === 'wasm single' && threads > 1) continue;
      const rates = await measure(cmd, args, threads);
      const nps = mean(rates), geo = geomean(rates);
      if (form === 'native') native = { nps, geo };
      rows.push({ program, threads, form, nps, geo, ratio: nps / native.nps, geoRatio: geo / native.geo });
      console.error(`${program} threads ${threads} ${form}: ${rates.join(' ')}`);
    }
  }
}
console.log(`nodes per second over ${positions.length} positions, go movetime ${movetime}: arithmetic and geometric means, each also as a share of the native program's`);
console.log(`${'program'.padEnd(10)} ${'threads'.padStart(7)}  ${'form'.padEnd(13)} ${'mean'.padStart(10)} ${'native'.padStart(6)} ${'geomean'.padStart(10)} ${'native'.padStart(6)}`);
for (const r of rows)
  console.log(`${r.program.padEnd(10)} ${String(r.threads).padStart(7)}  ${r.form.padEnd(13)} ${Math.round(r.nps).toString().padStart(10)} ${r.ratio.toFixed(2).padStart(6)} ${Math.round(r.geo).toString().padStart(10)} ${r.geoRatio.toFixed(2).padStart(6)}`);
