// Fresh loads of the built page (web/dist) in headless Chromium, each in a new browser with a
// new profile, then a few reloads in each (the service worker's cache): how long the engine
// takes to answer `uci` each time, and whether it ever does not. With --one-browser the
// loads are new tabs of one browser, and with --keep-tabs the tabs before stay open, each
// analysing (its engine busy) while the next one loads.
//
//   node bench/loads.mjs [--count 40] [--reloads 2] [--timeout 30000] [--no-isolation]
//                        [--one-browser] [--keep-tabs]
import { parseArgs } from 'node:util';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, startServer } from '../test/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    count: { type: 'string', default: '40' },
    reloads: { type: 'string', default: '2' },
    timeout: { type: 'string', default: '30000' },
    'no-isolation': { type: 'boolean', default: false },
    'one-browser': { type: 'boolean', default: false },
    'keep-tabs': { type: 'boolean', default: false },
  },
});
const server = await startServer({ dir: join(here, '../dist'), isolation: !args['no-isolation'] });
const timeout = Number(args.timeout);
const times = [];
const failures = [];

async function ready(page, label) {
  const began = Date.now();
  try {
    await page.waitForFunction(() => /ready/.test(document.getElementById('engine-status').textContent), null, { timeout });
    const ms = Number(await page.getAttribute('#engine-status', 'data-first-line-at'));
    times.push(ms);
    return ms;
  } catch {
    const status = await page.textContent('#engine-status').catch(() => '?');
    const log = await page.textContent('#log').catch(() => '?');
    failures.push({ label, status, log, waited: Date.now() - began });
    console.log(`${label}: no engine after ${timeout} ms: "${status}"; log: ${JSON.stringify(log)}`);
    return null;
  }
}

const shared = args['one-browser'] || args['keep-tabs'] ? await launch() : null;
for (let i = 0; i < Number(args.count); i++) {
  const browser = shared || await launch();
  const page = await browser.context.newPage();
  const errors = [];
  page.on('console', m => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(server.url);
  const first = await ready(page, `load ${i + 1}`);
  const again = [];
  for (let r = 0; r < Number(args.reloads); r++) {
    await page.reload();
    again.push(await ready(page, `load ${i + 1}, reload ${r + 1}`));
  }
  console.log(`load ${i + 1}: engine ready ${first} ms after the page began to load; reloads ${again.join(', ')} ms${errors.length ? `; errors: ${errors.join(' | ')}` : ''}`);
  if (args['keep-tabs']) {
    await page.click('#tab-analyse');
  } else if (shared) await page.close();
  else await browser.close();
}
await shared?.close();
await server.close();
times.sort((x, y) => x - y);
const at = q => times[Math.min(times.length - 1, Math.floor(q * times.length))];
console.log(`${times.length} ready, ${failures.length} not: median ${at(0.5)} ms, 90th percentile ${at(0.9)} ms, slowest ${times.at(-1)} ms`);
process.exit(failures.length ? 1 : 0);
