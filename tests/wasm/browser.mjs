#!/usr/bin/env node
// The WebAssembly build in a Web Worker of a real browser: Debian's Chromium, headless,
// driven by puppeteer-core (no browser of its own). A small server on the loopback serves
// build-wasm/ twice: under /isolated/ with the headers that make a page cross-origin isolated
// (threads), under /plain/ without them (the one-thread form). For each program and each
// kind of page: the uci answer line for line, a go depth 10 with its lines and its bestmove,
// isready and stop during go infinite, Threads 2 (searched with two threads where isolated,
// refused with an info string where not), the largest table, and quit.
//
//   node browser.mjs [--dir build-wasm] [--chromium /usr/bin/chromium]
//
// Prints one line per check and ends with "N passed, N failed"; exit status 0 when all passed.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { uciBanner } from '../cross/banner.mjs';

const argv = process.argv.slice(2);
const opt = { dir: 'build-wasm', chromium: '/usr/bin/chromium' };
for (let i = 0; i < argv.length; i += 2) opt[argv[i].replace(/^--/, '')] = argv[i + 1];
const dir = path.resolve(opt.dir);

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok || !detail ? '' : ': ' + detail}`);
}

// ------------------------------------------------------------------------------------------
// The server: the build's files and an empty page, on 127.0.0.1 only.

const TYPES = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };
const server = createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const m = /^\/(isolated|plain)\/([A-Za-z0-9_.-]+)$/.exec(url.pathname);
  const headers = {};
  if (m && m[1] === 'isolated') {
    headers['Cross-Origin-Opener-Policy'] = 'same-origin';
    headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
  }
  if (m && m[2] === 'index.html') {
    res.writeHead(200, { ...headers, 'Content-Type': 'text/html' });
    res.end('<!doctype html><title>quenfel</title>');
    return;
  }
  const file = m ? path.join(dir, m[2]) : null;
  let body = null;
  try {
    if (file && statSync(file).isFile()) body = readFileSync(file);
  } catch {}
  if (!body) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
  res.end(body);
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

// ------------------------------------------------------------------------------------------
// The browser.

const profile = mkdtempSync(path.join(tmpdir(), 'quenfel-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: opt.chromium, headless: true, args, userDataDir: profile });

// In the page: the engine's worker, its lines kept, and waits for a line.
function pageScript() {
  window.engine = null;
  window.lines = [];
  window.startEngine = url => {
    window.lines = [];
    window.errors = [];
    window.engine = new Worker(url);
    window.engine.onmessage = e => window.lines.push(typeof e.data === 'string' ? e.data : `(not a string: ${e.data})`);
    window.engine.onerror = e => window.errors.push(e.message || 'error');
  };
  window.send = line => window.engine.postMessage(line);
  // The lines from `from` on until one matches the pattern (it included), or null after ms.
  window.waitFor = (from, pattern, ms) => new Promise(resolve => {
    const re = new RegExp(pattern);
    const end = Date.now() + ms;
    const look = () => {
      const i = window.lines.findIndex((l, k) => k >= from && re.test(l));
      if (i >= 0) return resolve(window.lines.slice(from, i + 1));
      if (Date.now() > end) return resolve(null);
      setTimeout(look, 5);
    };
    look();
  });
}


// The node count of a search's last scored line.
const lastNodes = lines => {
  const scored = (lines || []).filter(l => / score /.test(l));
  const m = scored.length ? / nodes (\d+) /.exec(scored[scored.length - 1]) : null;
  return m ? Number(m[1]) : null;
};

const nodesAtDepth10 = {};

async function engineInPage(name, kind) {
  const page = await browser.newPage();
  page.on('pageerror', e => console.log(`     page error: ${e.message}`));
  await page.goto(`${base}/${kind}/index.html`);
  await page.evaluate(pageScript);
  const isolated = await page.evaluate(() => self.crossOriginIsolated);
  const label = `${name}, ${kind === 'isolated' ? 'cross-origin isolated' : 'not isolated'}`;
  check(`${label}: the page is ${kind === 'isolated' ? '' : 'not '}cross-origin isolated`,
        isolated === (kind === 'isolated'), `crossOriginIsolated ${isolated}`);
  const count = () => page.evaluate(() => window.lines.length);
  const send = line => page.evaluate(l => window.send(l), line);
  const waitFor = (from, pattern, ms) => page.evaluate((f, p, t) => window.waitFor(f, p, t), from, pattern, ms);

  await page.evaluate(url => window.startEngine(url), `${name}.js`);
  await send('uci');
  const answer = await waitFor(0, '^uciok$', 30000);
  check(`${label}: the worker answers uci line for line as the native program`,
        JSON.stringify(answer) === JSON.stringify(uciBanner(name)), JSON.stringify(answer));

  // One thread: the same tree as every build searches.
  await send('position startpos moves e2e4');
  let from = await count();
  await send('go depth 10');
  const search = await waitFor(from, '^bestmove ', 60000);
  const depth10 = (search || []).some(l => /^info .*depth 10 .* pv /.test(l));
  check(`${label}: go depth 10 prints its lines and a bestmove`,
        search !== null && depth10 && /^bestmove [a-h][1-8][a-h][1-8]/.test(search[search.length - 1]),
        JSON.stringify((search || []).slice(-3)));
  nodesAtDepth10[`${name} ${kind}`] = lastNodes(search);

  // Input during a search.
  await send('go infinite');
  await new Promise(r => setTimeout(r, 300));
  from = await count();
  await send('isready');
  const ready = await waitFor(from, '^(readyok|bestmove .*)$', 2000);
  check(`${label}: isready is answered during go infinite`, ready !== null && ready[ready.length - 1] === 'readyok',
        JSON.stringify(ready));
  from = await count();
  const sent = Date.now();
  await send('stop');
  const stopped = await waitFor(from, '^bestmove ', 1000);
  check(`${label}: stop ends go infinite with a bestmove within a second`, stopped !== null,
        `no bestmove ${Date.now() - sent} ms after stop`);

  // Two threads.
  from = await count();
  await send('setoption name Threads value 2');
  await send('ucinewgame');
  await send('position startpos moves e2e4');
  await send('isready');
  const set = await waitFor(from, '^readyok$', 10000);
  const refused = (set || []).filter(l => l.startsWith('info string'));
  if (kind === 'isolated') {
    check(`${label}: Threads 2 is taken without a word`, set !== null && refused.length === 0, JSON.stringify(set));
  } else {
    check(`${label}: Threads 2 is answered by an info string, one thread searches`,
          set !== null && refused.length === 1 &&
          refused[0] === 'info string Threads 2 asked, but only 1 thread can run here: the search uses 1',
          JSON.stringify(set));
  }
  from = await count();
  await send('go depth 10');
  const two = await waitFor(from, '^bestmove ', 60000);
  const nodes = lastNodes(two);
  const one = nodesAtDepth10[`${name} ${kind}`];
  if (kind === 'isolated') {
    // A helper that searches beside the main thread shares the table and adds its nodes:
    // the count is no longer the one-thread tree's.
    check(`${label}: with Threads 2 a second thread searches (nodes ${nodes}, one thread ${one})`,
          two !== null && nodes !== null && nodes !== one, JSON.stringify((two || []).slice(-2)));
  } else {
    check(`${label}: with Threads 2 it searches the one-thread tree (nodes ${nodes})`,
          two !== null && nodes === one, `nodes ${nodes}, one thread ${one}`);
  }
  // The largest table: the page's memory grows to it.
  from = await count();
  await send('setoption name Hash value 512');
  await send('go depth 8');
  const big = await waitFor(from, '^bestmove ', 60000);
  check(`${label}: searches with Hash 512`, big !== null && !big.some(l => l.includes('no memory')),
        JSON.stringify((big || []).filter(l => l.startsWith('info string')).concat((big || []).slice(-1))));
  from = await count();
  await send('quit');
  await new Promise(r => setTimeout(r, 300));
  await page.evaluate(() => window.send('isready'));
  await new Promise(r => setTimeout(r, 300));
  const after = await page.evaluate(f => window.lines.slice(f), from);
  const errors = await page.evaluate(() => window.errors);
  check(`${label}: quit ends the engine, no error in the worker`, after.length === 0 && errors.length === 0,
        `after quit ${JSON.stringify(after)}, errors ${JSON.stringify(errors)}`);
  await page.close();
}

const started = Date.now();
try {
  for (const name of ['quenfel64', 'quenfel32'])
    for (const kind of ['isolated', 'plain']) await engineInPage(name, kind);
  for (const name of ['quenfel64', 'quenfel32']) {
    const a = nodesAtDepth10[`${name} isolated`], b = nodesAtDepth10[`${name} plain`];
    check(`${name}: one thread searches the same tree in both forms (nodes ${a})`, a !== null && a === b, `${a} / ${b}`);
  }
} catch (e) {
  check('the browser test ran to its end', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`browser checks took ${((Date.now() - started) / 1000).toFixed(1)} s`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
