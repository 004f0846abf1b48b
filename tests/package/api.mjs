// Run in a scratch project that has installed the npm package: both programs through the
// package's API under Node.js, each form. Prints one "ok" or "FAIL" line per check.
//   node api.mjs
import { startEngine, enginePath } from 'quenfel';
import { existsSync } from 'node:fs';

let failed = 0;
const check = (ok, what) => { console.log(`${ok ? 'ok  ' : 'FAIL'} npm API: ${what}`); if (!ok) failed++; };

const cases = [
  { program: 'quenfel64', threads: true },
  { program: 'quenfel64', threads: false },
  { program: 'quenfel32', threads: 'auto' },
];
for (const options of cases) {
  const what = `${options.program}, threads ${options.threads}`;
  const seen = [];
  const engine = startEngine({ ...options, onLine: line => seen.push(line) });
  check(engine.threaded === (options.threads !== false), `${what}: the ${engine.threaded ? 'threaded' : 'one-thread'} form`);
  engine.send('uci');
  const name = await engine.waitFor('id name');
  await engine.waitFor('uciok');
  check(name === `id name ${options.program}`, `${what}: ${name}`);
  // The async iterator gives the lines of the search, up to its best move.
  engine.send('position startpos moves e2e4');
  engine.send('go depth 10');
  let depth10 = false, best = null;
  for await (const line of engine) {
    if (/^info .*\bdepth 10\b.* pv /.test(line)) depth10 = true;
    if (line.startsWith('bestmove')) { best = line; break; }
  }
  check(depth10 && /^bestmove [a-h][1-8][a-h][1-8]/.test(best ?? ''), `${what}: go depth 10 gives ${best}`);
  let thrown = false;
  try { engine.send('isready\nquit'); } catch { thrown = true; }
  check(thrown, `${what}: send refuses two lines in one`);
  const status = await engine.quit();
  check(status === 0 && seen.includes('uciok'), `${what}: quit ends it with status ${status}`);
}
check(existsSync(enginePath('quenfel32', false)), `enginePath gives ${enginePath('quenfel32', false)}`);
console.log(`npm API: ${failed} failed`);
process.exit(failed ? 1 : 0);
