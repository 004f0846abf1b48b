// The package stage's pages in Debian's headless Chromium (playwright-core, no browser
// download):
//   node browser.mjs npm DIR     DIR: a scratch project's page (index.html, app.js, engines/),
//                                served with and without the headers of cross-origin
//                                isolation: the engine runs go depth 10, threaded where isolated
//   node browser.mjs web DIR     DIR: the unpacked web archive, served by python3's plain
//                                static server: the page loads and its engine answers
// One "ok" or "FAIL" line per check; exit status 1 when any failed.
import { spawn } from 'node:child_process';
import { launch } from '../../web/test/browser.mjs';
import { serve } from '../../web/serve.mjs';

const [mode, dir] = process.argv.slice(2);
let failed = 0;
const check = (ok, what) => { console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); if (!ok) failed++; };

async function visit(browser, url, wait) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('console', m => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(url);
  const value = await wait(page);
  await page.close();
  return { value, errors };
}

const browser = await launch();
try {
  if (mode === 'npm') {
    for (const isolation of [true, false]) {
      const server = await serve({ dir, port: 0, host: '127.0.0.1', isolation });
      const url = `http://127.0.0.1:${server.address().port}/`;
      const what = `npm page bundled with esbuild, ${isolation ? 'isolated' : 'not isolated'}`;
      const { value: r, errors } = await visit(browser, url, async page => {
        await page.waitForFunction(() => window.result, null, { timeout: 60000 });
        return page.evaluate(() => window.result);
      });
      // The browser keeps its connections open: they are closed here, not waited for.
      server.closeAllConnections();
      await new Promise(done => server.close(done));
      check(!r.error && r.name === 'id name quenfel64' && /^bestmove \S+/.test(r.best) && r.depth === 10,
        `${what}: ${r.error ?? `${r.name}, depth ${r.depth}, ${r.best}`}`);
      check(r.isolated === isolation && r.threaded === isolation, `${what}: the ${r.threaded ? 'threaded' : 'one-thread'} form`);
      // Not isolated, Threads 2 is answered with the note that one thread runs.
      if (!isolation) check(/info string Threads 2 asked/.test(r.log), `${what}: Threads 2 noted as one thread`);
      check(errors.length === 0, `${what}: no console errors${errors.length ? `: ${errors.join(' | ')}` : ''}`);
    }
  } else if (mode === 'web') {
    const port = 20000 + Math.floor(Math.random() * 20000);
    const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', dir],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    let ready = false;
    for (let i = 0; i < 100 && !ready; i++) {
      await new Promise(r => setTimeout(r, 100));
      ready = await fetch(`http://127.0.0.1:${port}/`).then(r => r.ok, () => false);
    }
    check(ready, `web archive served by python3 -m http.server on port ${port}`);
    if (ready) {
      const { value: status, errors } = await visit(browser, `http://127.0.0.1:${port}/`, async page => {
        await page.waitForFunction(() => /ready/.test(document.getElementById('engine-status')?.textContent ?? ''), null, { timeout: 30000 });
        return page.textContent('#engine-status');
      });
      check(/^quenfel64/.test(status), `web archive: the page's engine answers (${status.trim()})`);
      check(errors.length === 0, `web archive: no console errors${errors.length ? `: ${errors.join(' | ')}` : ''}`);
    }
    server.kill();
  } else {
    console.error('usage: node browser.mjs npm|web DIR');
    process.exit(2);
  }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
