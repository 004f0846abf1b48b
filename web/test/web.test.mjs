// The built page (web/dist) in Debian's headless Chromium, with the engine it ships: served
// cross-origin isolated (threads) and, for the one-thread form, without those headers.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';
import { launch, startServer } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const dist = join(here, '../dist');
// The README's pictures are made again with UPDATE_SCREENSHOTS=1; otherwise they go to
// web/screenshots-new.
const shots = join(here, process.env.UPDATE_SCREENSHOTS === '1' ? '../screenshots' : '../screenshots-new');

let isolated;
let plain;
let browser;

before(async () => {
  assert.ok(existsSync(join(dist, 'index.html')), 'web/dist is built (node build.mjs)');
  mkdirSync(shots, { recursive: true });
  isolated = await startServer({ dir: dist, isolation: true });
  plain = await startServer({ dir: dist, isolation: false });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await isolated?.close();
  await plain?.close();
});

// A new tab on the page, its console errors and uncaught exceptions collected, once the
// engine has answered `uci`.
async function open(server = isolated, viewport) {
  const page = await browser.context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const errors = [];
  page.on('console', m => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(server.url);
  await engineReady(page);
  return { page, errors };
}

async function engineReady(page, program = 'quenfel64') {
  await page.waitForFunction(p => /ready/.test(document.getElementById('engine-status').textContent)
    && document.getElementById('engine-status').textContent.startsWith(p), program, { timeout: 20000 });
}

const engineLog = page => page.evaluate(() => document.getElementById('log').textContent);
const fen = page => page.getAttribute('#board', 'data-fen');

// The centre of a square on the board as it is turned.
async function square(page, name) {
  // The board in view; after a scroll, two frames for the board to see it (it reads the
  // scroll event, which comes with the next frame, to find its squares again).
  await page.evaluate(async () => {
    const y = scrollY;
    document.getElementById('board').scrollIntoView({ block: 'nearest' });
    if (scrollY !== y) await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
  });
  const box = await page.locator('#board cg-board').boundingBox();
  const white = (await page.getAttribute('#board', 'class')).includes('orientation-white');
  const file = name.charCodeAt(0) - 97;
  const rank = Number(name[1]) - 1;
  const col = white ? file : 7 - file;
  const row = white ? 7 - rank : rank;
  return { x: box.x + (col + 0.5) * box.width / 8, y: box.y + (row + 0.5) * box.height / 8 };
}

async function clickMove(page, from, to, promotion) {
  for (const name of [from, to]) {
    const { x, y } = await square(page, name);
    await page.mouse.click(x, y);
  }
  if (promotion) {
    const role = { q: 'queen', r: 'rook', b: 'bishop', n: 'knight' }[promotion];
    await page.click(`#promotion button[data-role=${role}]`);
  }
}

async function choose(page, { strength, elo, timeMode, seconds, minutes, increment, start, startFen, program }) {
  if (program) {
    await page.selectOption('#program', program);
    await engineReady(page, program);
  }
  if (strength) await page.selectOption('#strength', strength);
  if (elo) await page.$eval('#elo', (el, v) => { el.value = v; el.dispatchEvent(new Event('input')); }, String(elo));
  if (timeMode) await page.check(`input[name=time][value=${timeMode}]`);
  if (seconds) await page.fill('#movetime', String(seconds));
  if (minutes) await page.fill('#minutes', String(minutes));
  if (increment !== undefined) await page.fill('#increment', String(increment));
  if (start) await page.check(`input[name=start][value=${start}]`);
  if (startFen) await page.fill('#start-fen', startFen);
}

const status = page => page.textContent('#status');
const waitStatus = (page, re, timeout = 20000) =>
  page.waitForFunction(source => new RegExp(source).test(document.getElementById('status').textContent), re.source, { timeout });

// A small seeded generator, so that a failing game can be played again.
function random(seed) {
  let s = seed >>> 0;
  return n => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return Math.floor((s / 2 ** 32) * n);
  };
}

test('the page loads without console errors, isolated, and the engine answers', async () => {
  const { page, errors } = await open();
  assert.equal(await page.evaluate(() => crossOriginIsolated), true);
  const log = await engineLog(page);
  assert.match(log, /^> uci$/m);
  assert.match(log, /^< id name quenfel64$/m);
  assert.match(log, /^< uciok$/m);
  // Threads up to the engine's maximum, offered because the page is isolated.
  assert.equal(await page.isDisabled('#threads'), false);
  assert.deepEqual(await page.$$eval('#threads option', o => o.map(x => x.value)), ['1', '2', '3', '4']);
  const first = Number((await page.textContent('#engine-status')).match(/after (\d+) ms/)[1]);
  const loading = await page.getAttribute('#engine-status', 'data-first-line-at');
  console.log(`first engine line ${first} ms after the page started the engine, ${loading} ms after the page began to load`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a whole game by clicks against a strength level ends with a result in words and a PGN that chess.js reads', async () => {
  const { page, errors } = await open();
  const moveMs = 200;
  await choose(page, { strength: 'limited', elo: 1350, timeMode: 'move', seconds: moveMs / 1000 });
  await page.click('#new-black');
  await waitStatus(page, /Your move/);
  const log = await engineLog(page);
  assert.match(log, /^> setoption name UCI_LimitStrength value true$/m);
  assert.match(log, /^> setoption name UCI_Elo value 1350$/m);
  assert.match(log, /^> setoption name Natural Pace value true$/m);
  assert.match(log, new RegExp(`^> go movetime ${moveMs}$`, 'm'));
  const next = random(Number(process.env.WEB_GAME_SEED) || 30);
  let plies = 0;
  let replies = 0;
  for (; plies < 600; plies++) {
    await waitStatus(page, /Your move|wins|Draw/);
    if (!/Your move/.test(await status(page))) break;
    const before = await fen(page);
    const moves = new Chess(before).moves({ verbose: true });
    const move = moves[next(moves.length)];
    const clicked = Date.now();
    await clickMove(page, move.from, move.to, move.promotion);
    // The player's move is on the board, then the engine's reply (or the end).
    await page.waitForFunction(f => document.getElementById('board').dataset.fen !== f, before);
    await waitStatus(page, /Your move|wins|Draw/);
    if (/Your move/.test(await status(page))) {
      // A level answers in milliseconds; its reply is shown at the move's time.
      assert.ok(Date.now() - clicked >= moveMs * 0.9, `the reply came ${Date.now() - clicked} ms after the move`);
      replies++;
    }
  }
  const words = await status(page);
  assert.match(words, /^(White wins|Black wins|Draw)/);
  assert.ok(replies > 3, `the engine replied ${replies} times`);
  const pgn = await page.inputValue('#pgn');
  const chess = new Chess();
  chess.loadPgn(pgn);
  const result = chess.getHeaders().Result;
  assert.equal(result, words.startsWith('White') ? '1-0' : words.startsWith('Black') ? '0-1' : '1/2-1/2');
  const checks = [
    [/checkmate/, () => chess.isCheckmate()],
    [/stalemate/, () => chess.isStalemate()],
    [/threefold/, () => chess.isThreefoldRepetition()],
    [/fifty-move/, () => chess.isDrawByFiftyMoves()],
    [/insufficient/, () => chess.isInsufficientMaterial()],
  ];
  const [, holds] = checks.find(([re]) => re.test(words)) ?? [null, () => false];
  assert.ok(holds(), `chess.js agrees: ${words}`);
  assert.equal(chess.fen(), await fen(page));
  console.log(`game: ${chess.history().length} plies, ${words}`);
  await page.screenshot({ path: join(shots, 'play.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('promotion choice, takeback, resign, flag and the PGN downloaded', async () => {
  const { page, errors } = await open();
  const start = '8/4P1k1/8/8/8/8/1K5P/8 w - - 0 1';
  await choose(page, { strength: 'limited', timeMode: 'move', seconds: 0.1, start: 'fen', startFen: start });
  await page.click('#new-white');
  await waitStatus(page, /Your move/);
  await clickMove(page, 'e7', 'e8', 'n');
  await waitStatus(page, /Your move/);
  assert.match(await page.textContent('#moves .move'), /^e8=N\+?$/);
  await page.click('#takeback');
  assert.equal(await fen(page), start);
  await waitStatus(page, /Your move/);
  // Resign asks once: the first click arms the button, the second resigns.
  await page.click('#resign');
  assert.match(await page.textContent('#resign'), /again/);
  assert.match(await status(page), /Your move/);
  await page.click('#resign');
  assert.equal(await status(page), 'Black wins: White resigned.');
  assert.equal(await page.isDisabled('#takeback'), true);
  // A clock of 1.2 seconds does not run before the first move; after it, White's runs out.
  await choose(page, { timeMode: 'clock', minutes: 0.02, increment: 0, start: 'standard' });
  await page.click('#new-white');
  await waitStatus(page, /Your move/);
  await page.waitForTimeout(1500);
  assert.equal(await page.textContent('#player-bottom .clock'), '1.2');
  assert.doesNotMatch(await page.getAttribute('#player-bottom', 'class'), /running/);
  await clickMove(page, 'e2', 'e4');
  await waitStatus(page, /on time/, 10000);
  assert.equal(await status(page), 'Black wins on time.');
  const pgn = await page.inputValue('#pgn');
  assert.match(pgn, /\[Termination "time forfeit"\][^]*\{ Black wins on time\. \} 0-1\s*$/);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-pgn')]);
  assert.match(download.suggestedFilename(), /^quenfel-\d{8}-\d{4}\.pgn$/);
  assert.equal(readFileSync(await download.path(), 'utf8'), pgn);
  // After Copy and Download the result is still in its words and in view.
  await page.click('#copy-pgn');
  await page.click('#copy-fen');
  assert.equal(await status(page), 'Black wins on time.');
  const line = await page.locator('#status').boundingBox();
  assert.ok(line.y >= 0 && line.y + line.height <= 800, `the result line at ${JSON.stringify(line)}`);
  assert.deepEqual(errors, []);
  await page.close();
});

async function analyse(page, text) {
  await page.click('#tab-analyse');
  if (text) {
    await page.fill('#load-text', text);
    await page.click('#load');
  }
}

// The analysis lines shown: depth, score text and SAN line of each.
const lines = page => page.$$eval('#lines .line', rows => rows.map(r => ({
  depth: Number(r.querySelector('.depth').textContent.match(/depth (\d+)/)[1]),
  score: r.querySelector('.score').textContent,
  san: r.querySelector('.san').textContent,
  wdl: r.querySelector('.wdl .w').style.width,
})));

test('analysis of a FEN: a line of depth 10 or more with a score, the best move as an arrow; stepping re-analyses', async () => {
  const { page, errors } = await open();
  await analyse(page, 'r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4');
  await page.waitForFunction(() => [...document.querySelectorAll('#lines .depth')]
    .some(d => Number(d.textContent.match(/depth (\d+)/)?.[1]) >= 10), null, { timeout: 15000 });
  const [best] = await lines(page);
  assert.ok(best.depth >= 10);
  assert.match(best.score, /^([+−]?\d+\.\d\d|#-?\d+)$/);
  assert.match(best.san, /^4\. \S+/);
  assert.match(best.wdl, /%$/);
  assert.ok(await page.locator('#board svg line').count() >= 1, 'an arrow on the board');
  assert.match(await engineLog(page), /^> setoption name UCI_ShowWDL value true$/m);

  // A game: its last position is analysed, then each one stepped back to.
  await analyse(page, '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6');
  const position = async () => (await engineLog(page)).split('\n').filter(l => l.startsWith('> position')).at(-1);
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length > 0);
  assert.match(await position(), /moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6$/);
  await page.click('#nav [data-step=back]');
  await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length > 0);
  assert.match(await position(), /moves e2e4 e7e5 g1f3 b8c6$/);
  assert.match((await lines(page))[0].san, /^3\. /);
  assert.deepEqual(errors, []);
  await page.close();
});

test('quenfel32 with MultiPV 3 shows three lines; a Chess960 start is analysed with UCI_Chess960', async () => {
  const { page, errors } = await open();
  await choose(page, { program: 'quenfel32' });
  await analyse(page, 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3');
  await page.selectOption('#multipv', '3');
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length === 3, null, { timeout: 15000 });
  await page.waitForFunction(() => [...document.querySelectorAll('#lines .depth')]
    .every(d => Number(d.textContent.match(/depth (\d+)/)?.[1]) >= 8), null, { timeout: 15000 });
  const shown = await lines(page);
  assert.equal(new Set(shown.map(l => l.san.split(' ')[1])).size, 3, 'three different first moves');
  assert.match(await engineLog(page), /^> setoption name MultiPV value 3$/m);
  assert.ok(await page.locator('#board svg line').count() >= 3, 'an arrow for each line');
  await page.waitForFunction(() => [...document.querySelectorAll('#lines .depth')]
    .every(d => Number(d.textContent.match(/depth (\d+)/)?.[1]) >= 11), null, { timeout: 15000 });
  await page.screenshot({ path: join(shots, 'analysis.png') });
  // Lines stay 3 across a change to quenfel64 (which has one) and back.
  await choose(page, { program: 'quenfel64' });
  assert.equal(await page.isDisabled('#multipv'), true);
  await choose(page, { program: 'quenfel32' });
  assert.equal(await page.inputValue('#multipv'), '3');
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length === 3, null, { timeout: 15000 });

  await page.click('#load-960');
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length === 3, null, { timeout: 15000 });
  const log = await engineLog(page);
  assert.match(log, /^> setoption name UCI_Chess960 value true$/m);
  assert.match(log.split('\n').filter(l => l.startsWith('> position')).at(-1), /^> position fen [a-z]{8}\/p{8}\/8\/8\/8\/8\/P{8}\/[A-Z]{8} w /);
  assert.deepEqual(errors, []);
  await page.close();
});

test('Threads 2 reaches the engine where the page is isolated; without isolation one thread', async () => {
  const { page, errors } = await open();
  await page.selectOption('#threads', '2');
  await analyse(page, '8/8/4k3/8/2P5/4K3/8/8 w - - 0 1');
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length > 0);
  const log = await engineLog(page);
  assert.match(log, /^> setoption name Threads value 2$/m);
  assert.doesNotMatch(log, /^< info string .*thread/im);
  assert.deepEqual(errors, []);
  await page.close();

  const one = await open(plain);
  assert.equal(await one.page.evaluate(() => crossOriginIsolated), false);
  assert.equal(await one.page.isDisabled('#threads'), true);
  assert.match(await one.page.textContent('#threads-note'), /One thread: this page is not cross-origin isolated/);
  await analyse(one.page, '8/8/4k3/8/2P5/4K3/8/8 w - - 0 1');
  await one.page.waitForFunction(() => document.querySelectorAll('#lines .line').length > 0);
  assert.doesNotMatch(await engineLog(one.page), /^> setoption name Threads value [2-9]/m);
  assert.deepEqual(one.errors, []);
  await one.page.close();
});

test('once loaded the page opens and plays offline', async () => {
  const { page, errors } = await open();
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise(r => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
  });
  await browser.context.setOffline(true);
  try {
    await page.reload();
    await engineReady(page);
    assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    await analyse(page, '8/8/4k3/8/2P5/4K3/8/8 w - - 0 1');
    await page.waitForFunction(() => document.querySelectorAll('#lines .line').length > 0);
  } finally {
    await browser.context.setOffline(false);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('on a phone-sized screen the board and the panel fit the width', async () => {
  const { page, errors } = await open(isolated, { width: 390, height: 844 });
  const board = await page.locator('#board').boundingBox();
  assert.ok(board.width >= 340 && board.x >= 0 && board.x + board.width <= 390, `board ${JSON.stringify(board)}`);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), 'no sideways scrolling');
  const panel = await page.locator('#panel').boundingBox();
  assert.ok(panel.y >= board.y + board.height && panel.x + panel.width <= 390, 'the panel below the board');
  await choose(page, { timeMode: 'move', seconds: 0.1 });
  await page.click('#new-white');
  await waitStatus(page, /Your move/);
  // The buttons are below the board; after the tap the whole board is in view again.
  const shown = await page.locator('#board').boundingBox();
  assert.ok(shown.y >= 0 && shown.y + shown.height <= 844, `board after Play White: ${JSON.stringify(shown)}`);
  await clickMove(page, 'e2', 'e4');
  await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 2);
  assert.deepEqual(await page.$$eval('#moves .move', m => m.map(x => x.textContent).slice(0, 1)), ['e4']);
  assert.deepEqual(errors, []);
  await page.close();
});

// The moves of the list: the main line's by ply, and all of them with the node's text.
const mainline = page => page.$$eval('#moves .move[data-ply]', m => m.map(x => x.textContent));
const currentMove = page => page.textContent('#moves .move.current').catch(() => null);
const RUY_LOPEZ = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 ' +
  '11. Nbd2 Bb7 12. Bc2 Re8 13. Nf1 Bf8 14. Ng3 g6 15. a4 c5 16. d5 c4 17. Bg5 h6 18. Be3 Nc5 19. Qd2 h5 20. Bg5 Be7 *';

test('a move from an earlier position starts a variation: the game stays, the PGN has both; promote and delete', async () => {
  const { page, errors } = await open();
  await analyse(page, RUY_LOPEZ);
  assert.equal((await mainline(page)).length, 40);
  await page.click('#moves .move[data-ply="11"]');
  assert.equal(await currentMove(page), 'Re1');
  await clickMove(page, 'h7', 'h6');
  await page.waitForFunction(() => document.querySelector('#moves .move.current')?.textContent === 'h6');
  assert.equal((await mainline(page)).length, 40, 'the main line is kept');
  assert.equal(await page.textContent('#moves .variation'), '6...h6');
  assert.match(await page.inputValue('#pgn'), /6\. Re1 b5 \( 6\.\.\. h6 \) 7\. Bb3 d6/);
  // The variation goes on, is stepped back through with the keys, and is promoted.
  await clickMove(page, 'b1', 'c3');
  await page.waitForFunction(() => document.querySelector('#moves .move.current')?.textContent === 'Nc3');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await currentMove(page), 'h6');
  await page.keyboard.press('ArrowRight');
  assert.equal(await currentMove(page), 'Nc3');
  await page.click('#promote');
  assert.deepEqual((await mainline(page)).slice(10), ['Re1', 'h6', 'Nc3']);
  assert.match(await page.inputValue('#pgn'), /6\. Re1 h6 \( 6\.\.\. b5 7\. Bb3 .* 20\. Bg5 Be7 \) 7\. Nc3 \*/);
  // Deleting h6 leaves the game as it was loaded.
  await page.click('#moves .move:text-is("h6")');
  await page.click('#delete');
  assert.equal(await currentMove(page), 'Re1');
  assert.equal((await mainline(page)).length, 40);
  assert.equal(await page.locator('#moves .variation').count(), 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a PGN with nested variations, comments and glyphs is shown as a tree whose moves can be clicked', async () => {
  const { page, errors } = await open();
  // The result it came with (White resigned, say) is kept.
  await analyse(page, '[Result "0-1"]\n\n{ Two lines. } 1. e4 e5 ( 1... c5 { Sicilian } 2. Nf3 ( 2. Nc3 Nc6 ) 2... d6 ) 2. Nf3 Nc6?! 3. Bb5 $1 0-1');
  assert.match(await status(page), /Game loaded: 5 moves, with variations/);
  assert.deepEqual(await mainline(page), ['e4', 'e5', 'Nf3', 'Nc6?!', 'Bb5!']);
  assert.equal(await page.textContent('#moves .variation'), '1...c5Sicilian2.Nf3(2.Nc3Nc6)2...d6');
  assert.equal(await page.textContent('#moves .comment.block'), 'Two lines.');
  await page.click('#moves .nested .move:text-is("Nc6")');
  assert.equal(await fen(page), 'r1bqkbnr/pp1ppppp/2n5/2p5/4P3/2N5/PPPP1PPP/R1BQKBNR w KQkq - 2 3');
  assert.equal(await page.inputValue('#fen'), await fen(page));
  const pgn = await page.inputValue('#pgn');
  assert.match(pgn, /\[Result "0-1"\][^]*\{ Two lines\. \} 1\. e4 e5 \( 1\.\.\. c5 \{ Sicilian \} 2\. Nf3 \( 2\. Nc3 Nc6 \) 2\.\.\. d6 \) 2\. Nf3 Nc6 \$6 3\. Bb5 \$1 0-1\s*$/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the gauge and the graph follow the position; a click on the graph goes to that move', async () => {
  const { page, errors } = await open();
  // The evaluations of a PGN make the graph at once; White wins the queen at move 3.
  await analyse(page, '1. e4 { [%eval 0.3] } e5 { [%eval 0.3] } 2. Nf3 { [%eval 0.2] } Qg5 { [%eval 9.1] } 3. Nxg5 { [%eval 9.0] } Nf6 { [%eval 9.2] } *');
  const graph = () => page.$eval('#graph', g => ({ points: Number(g.dataset.points), at: Number(g.dataset.at) }));
  const share = () => page.$eval('#gauge', g => Number(g.dataset.share));
  assert.deepEqual(await graph(), { points: 6, at: 6 });
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length > 0);
  await page.waitForFunction(() => Number(document.getElementById('gauge').dataset.share) > 0.9);
  // Before Qg5 the game is level; the graph's line and the gauge go back with it.
  await page.click('#moves .move[data-ply="3"]');
  assert.equal((await graph()).at, 3);
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length > 0);
  const level = await share();
  assert.ok(level > 0.3 && level < 0.75, `White's share before Qg5: ${level}`);
  // The gauge's side turns with the board.
  await page.click('#flip');
  assert.match(await page.getAttribute('#gauge', 'class'), /flipped/);
  // A click near the graph's left end goes to the start.
  const box = await page.locator('#graph').boundingBox();
  await page.mouse.click(box.x + 2, box.y + box.height / 2);
  assert.equal((await graph()).at, 0);
  assert.equal(await fen(page), 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  await page.mouse.click(box.x + box.width * 4 / 6, box.y + 5);
  assert.equal(await currentMove(page), 'Qg5');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a click on a move of an engine line plays the line up to it', async () => {
  const { page, errors } = await open();
  const start = 'r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4';
  await analyse(page, start);
  await page.waitForFunction(() => document.querySelectorAll('#lines .line:first-child .pv-move').length >= 4
    && /depth (1\d|[89])/.test(document.querySelector('#lines .depth')?.textContent), null, { timeout: 15000 });
  // Holding the button while the lines are drawn again still plays the move pressed.
  const pressed = page.locator('#lines .line:first-child .pv-move').nth(2);
  const sans = await page.$$eval('#lines .line:first-child .pv-move', m => m.slice(0, 3).map(x => x.textContent));
  const { x, y } = await pressed.boundingBox().then(b => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 }));
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.waitForTimeout(300);
  await page.mouse.up();
  await page.waitForFunction(n => document.querySelectorAll('#moves .move[data-ply]').length === n, 3);
  assert.deepEqual(await mainline(page), sans);
  const chess = new Chess(start);
  for (const san of sans) chess.move(san);
  assert.equal(await fen(page), chess.fen());
  assert.deepEqual(errors, []);
  await page.close();
});

test('review: a planted blunder marked ??, counts and accuracy, the marks in the graph and the PGN, the better move', async () => {
  const { page, errors } = await open();
  await analyse(page, '[White "Anna"]\n[Black "Ben"]\n\n1. e4 e5 2. Nf3 Qg5 3. Nxg5 Nf6 4. Nf3 Nxe4 5. d3 Nf6 *');
  await page.selectOption('#review-limit', 'depth 8');
  await page.click('#review');
  await page.waitForFunction(() => !document.getElementById('review-result').hidden, null, { timeout: 30000 });
  assert.match(await status(page), /^Review done: \d+ blunders?, /);
  assert.ok((await mainline(page)).includes('Qg5??'), `${await mainline(page)}`);
  const cell = (kind, side) => page.textContent(`#review-summary tr[data-side=${side}] .${kind}`);
  assert.ok(Number(await cell('blunder', 'black')) >= 1);
  assert.match(await cell('accuracy', 'white'), /^\d+ %$/);
  assert.ok(parseInt(await cell('accuracy', 'white'), 10) > parseInt(await cell('accuracy', 'black'), 10));
  assert.equal(await page.textContent('#review-summary tr[data-side=black] .name'), 'Ben');
  assert.equal(await page.getAttribute('#graph', 'data-points'), '11');
  assert.ok(await page.locator('#graph .dot.blunder').count() >= 1);
  const pgn = await page.inputValue('#pgn');
  assert.match(pgn, /\[Annotator "quenfel64, depth 8 a position"\]/);
  assert.match(pgn, /2\. Nf3 \{ \[%eval -?\d+\.\d\d,8\] \} Qg5 \$4 \{ \(-?\d+\.\d\d → \d+\.\d\d\) Blunder\. \S+ was best\. \[%eval \d+\.\d\d,8\] \} \( 2\.\.\. /);
  new Chess().loadPgn(pgn);
  // From the start, Next mark goes from mark to mark, Qg5 among them, with its better move.
  await page.click('#nav [data-step=first]');
  const seen = [];
  while (!(await page.isDisabled('#next-mark')) && seen.length < 10) {
    await page.click('#next-mark');
    seen.push(await currentMove(page));
    if (seen.at(-1) === 'Qg5??') break;
  }
  assert.equal(seen.at(-1), 'Qg5??', `${seen}`);
  assert.match(await page.textContent('#mark-note .mark-head'), /^2\.\.\. Qg5\?\? Blunder: Black's expected score fell from \d+ % to \d %\.$/);
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length > 0);
  assert.ok(await page.locator('#board svg line[stroke="#15781B"]').count() >= 1, 'the better move as a green arrow');
  await page.waitForTimeout(300); // the move's animation
  await page.screenshot({ path: join(shots, 'review.png') });
  // The better line, clicked, is played from the position before the blunder.
  const better = await page.textContent('#mark-note .pv-move');
  await page.click('#mark-note .pv-move');
  assert.equal(await currentMove(page), better);
  assert.equal((await mainline(page)).length, 10);
  assert.deepEqual(errors, []);
  await page.close();
});

test('review: a progress bar, cancelled; the engine\'s lines come back', async () => {
  const { page, errors } = await open();
  await analyse(page, RUY_LOPEZ);
  await page.selectOption('#review-limit', 'movetime 250');
  await page.click('#review');
  assert.equal(await page.isVisible('#review-progress'), true);
  await page.waitForFunction(() => document.getElementById('review-bar').value >= 3, null, { timeout: 10000 });
  assert.match(await page.textContent('#review-count'), /^\d+ \/ 41 positions$/);
  assert.match(await page.textContent('#lines'), /reviewing/);
  await page.click('#review-cancel');
  assert.equal(await page.isVisible('#review-progress'), false);
  assert.equal(await page.isVisible('#review-result'), false);
  await page.waitForFunction(() => document.querySelectorAll('#lines .line').length > 0);
  assert.equal(await page.locator('#moves .nag').count(), 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a premove is played when the engine has moved; sounds for moves and captures, muted by the switch', async () => {
  const { page, errors } = await open();
  const sounds = () => page.evaluate(() => ({ ...self.quenfelSounds }));
  await choose(page, { strength: 'limited', timeMode: 'move', seconds: 0.6, start: 'standard' });
  await page.click('#new-white');
  await waitStatus(page, /Your move/);
  await clickMove(page, 'e2', 'e4');
  await waitStatus(page, /thinking/);
  // While the engine thinks, the move is kept as a premove instead of snapping back.
  await clickMove(page, 'd2', 'd4');
  await page.waitForFunction(() => document.querySelectorAll('#moves .move').length >= 3, null, { timeout: 10000 });
  assert.equal((await page.$$eval('#moves .move:not(.empty)', m => m.map(x => x.textContent)))[2], 'd4');
  const heard = await sounds();
  assert.ok(heard.move + heard.capture + heard.check >= 3, JSON.stringify(heard));
  await page.click('#sound');
  assert.equal(await page.getAttribute('#sound', 'aria-pressed'), 'true');
  await waitStatus(page, /Your move/);
  const before = await sounds();
  await clickMove(page, 'g1', 'f3');
  await page.waitForFunction(() => document.querySelectorAll('#moves .move:not(.empty)').length >= 5, null, { timeout: 10000 });
  assert.deepEqual(await sounds(), before, 'nothing played while muted');
  await page.reload();
  await engineReady(page);
  assert.equal(await page.getAttribute('#sound', 'aria-pressed'), 'true', 'muted after a reload');
  await page.click('#sound');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the selected tab and the current move look selected under the mouse', async () => {
  const { page, errors } = await open();
  await analyse(page, '1. e4 e5 2. Nf3 *');
  const background = selector => page.$eval(selector, e => getComputedStyle(e).backgroundColor);
  const selected = await background('#tab-analyse');
  const current = await background('#moves .move.current');
  await page.hover('#tab-analyse');
  assert.equal(await background('#tab-analyse'), selected);
  await page.hover('#moves .move.current');
  assert.equal(await background('#moves .move.current'), current);
  assert.notEqual(current, await background('#moves .move:not(.current)'));
  assert.deepEqual(errors, []);
  await page.close();
});

test('an engine that cannot be loaded is named, with a button to reload the page', async () => {
  const own = await launch({ serviceWorkers: 'block' });
  try {
    const page = await own.context.newPage();
    await own.context.route(/\/engine\/quenfel64\.js$/, route =>
      route.fulfill({ contentType: 'text/javascript', body: 'throw new Error("no engine here");', headers: { 'Cross-Origin-Resource-Policy': 'same-origin' } }));
    await page.goto(isolated.url);
    await page.waitForFunction(() => /could not be loaded/.test(document.getElementById('engine-status').textContent));
    assert.equal(await page.isVisible('#engine-reload'), true);
    // The page is still there to be used: a move in analysis goes on without an engine.
    await analyse(page, '1. e4 *');
    await clickMove(page, 'e7', 'e5');
    await page.waitForFunction(() => document.querySelectorAll('#moves .move[data-ply]').length === 2);
  } finally {
    await own.close();
  }
});
