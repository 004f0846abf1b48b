// Run in a scratch project that has installed the npm package: both programs through the
// package's API under Node.js, each form. Prints one "ok" or "FAIL" line per check.
//   node api.mjs
import { startEngine, enginePath } from 'quenfel';
import { existsSync } from 'node:fs';

let failed = 0;
const check = (ok, what) => { console.log(`${ok ? 'ok  ' : 'FAIL'} npm API: ${what}`); if (!ok) failed++; };
// Every wait has an end: an engine that does not answer fails the check, not the stage's clock.
const within = (promise, ms, what) => Promise.race([promise, new Promise((_, reject) =>
  setTimeout(() => reject(new Error(`no answer within ${ms} ms: ${what}`)), ms).unref())]);

const cases = [
  { program: 'quenfel64', threads: true },
  { program: 'quenfel64', threads: false },
  { program: 'quenfel32', threads: 'auto' },
];
for (const options of cases) {
  const what = `${options.program}, threads ${options.threads}`;
  const seen = [];
  const engine = startEngine({ ...options, onLine: line => seen.push(line) });
  try {
    check(engine.threaded === (options.threads !== false), `${what}: the ${engine.threaded ? 'threaded' : 'one-thread'} form`);
    engine.send('uci');
    const name = await within(engine.waitFor('id name'), 30000, 'uci');
    await within(engine.waitFor('uciok'), 30000, 'uciok');
    check(name === `id name ${options.program}`, `${what}: ${name}`);
    // The async iterator gives the lines of the search, up to its best move.
    engine.send('position startpos moves e2e4');
    engine.send('go depth 10');
    const search = (async () => {
      let depth10 = false;
      for await (const line of engine) {
        if (/^info .*\bdepth 10\b.* pv /.test(line)) depth10 = true;
        if (line.startsWith('bestmove')) return { depth10, best: line };
      }
      return { depth10, best: null };
    })();
    const { depth10, best } = await within(search, 120000, 'go depth 10');
    check(depth10 && /^bestmove [a-h][1-8][a-h][1-8]/.test(best ?? ''), `${what}: go depth 10 gives ${best}`);
    let thrown = false;
    try { engine.send('isready\nquit'); } catch { thrown = true; }
    check(thrown, `${what}: send refuses two lines in one`);
    const status = await within(engine.quit(), 30000, 'quit');
    check(status === 0 && seen.includes('uciok'), `${what}: quit ends it with status ${status}`);
  } catch (e) {
    check(false, `${what}: ${e.message}; the engine wrote ${seen.length} lines: ${seen.slice(-3).join(' | ')}`);
    engine.quit();
  }
}
check(existsSync(enginePath('quenfel32', false)), `enginePath gives ${enginePath('quenfel32', false)}`);
console.log(`npm API: ${failed} failed`);
process.exit(failed ? 1 : 0);
