// The time of a game's review in the built page (web/dist) in headless Chromium, served
// cross-origin isolated: a 40-ply game (a Closed Ruy Lopez) reviewed at the page's default
// setting (or --limit), once for each number of threads.
//
//   node bench/review.mjs [--threads 1,4] [--limit "depth 10"] [--program quenfel64] [--runs 1]
import { parseArgs } from 'node:util';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, startServer } from '../test/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    threads: { type: 'string', default: '1,4' },
    limit: { type: 'string' },
    program: { type: 'string', default: 'quenfel64' },
    runs: { type: 'string', default: '1' },
  },
});
const GAME = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 ' +
  '11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 14. Ng3 g6 15. a4 c5 16. d5 c4 17. Bg5 h6 18. Be3 Nc5 19. Qd2 h5 20. Bg5 Be7 *';

const server = await startServer({ dir: join(here, '../dist'), isolation: true });
const browser = await launch();
const page = await browser.context.newPage();
await page.goto(server.url);
const ready = program => page.waitForFunction(p => document.getElementById('engine-status').textContent.startsWith(`${p} ready`), program, { timeout: 30000 });
await ready('quenfel64');
if (args.program !== 'quenfel64') {
  await page.selectOption('#program', args.program);
  await ready(args.program);
}
await page.click('#tab-analyse');
await page.fill('#load-text', GAME);
await page.click('#load');
if (args.limit) await page.selectOption('#review-limit', args.limit);
const limit = await page.$eval('#review-limit', s => s.selectedOptions[0].textContent);
for (const threads of args.threads.split(',')) {
  await page.selectOption('#threads', threads);
  for (let run = 0; run < Number(args.runs); run++) {
    const began = Date.now();
    await page.click('#review');
    await page.waitForFunction(() => !document.getElementById('review-result').hidden, null, { timeout: 600000 });
    const seconds = (Date.now() - began) / 1000;
    const found = await page.textContent('#status');
    console.log(`${args.program}, ${limit} a position, Threads ${threads}: 40 plies (41 positions) in ${seconds.toFixed(1)} s; ${found.replace(/ in [\d.]+ s\.$/, '')}`);
  }
}
await browser.close();
await server.close();
