// A page of a project that took quenfel from npm: bundled with esbuild, the engine's files
// served as engines/ beside the bundle. It searches to depth 10 and puts what it saw in
// window.result.
import { startEngine } from 'quenfel';

const out = document.getElementById('out');
const engine = startEngine({ onLine: line => { out.textContent += `${line}\n`; } });
try {
  engine.send('uci');
  const name = await engine.waitFor('id name');
  await engine.waitFor('uciok');
  engine.send('setoption name Threads value 2');
  engine.send('isready');
  await engine.waitFor('readyok');
  engine.send('position startpos');
  engine.send('go depth 10');
  let depth = 0;
  const stop = engine.onLine(line => { const m = /^info depth (\d+) .* pv /.exec(line); if (m) depth = Math.max(depth, Number(m[1])); });
  const best = await engine.waitFor('bestmove');
  stop();
  await engine.quit();
  window.result = { name, best, depth, threaded: engine.threaded, isolated: crossOriginIsolated, log: out.textContent };
} catch (e) {
  window.result = { error: String(e), log: out.textContent };
}
