// The review's measure of a move: the loss of the mover's expected score, its marks, the
// accuracy figure, and the marks and evaluations written into the PGN.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Chess as ChessJs } from 'chess.js';
import { Game, gameFromPgn, moveFromEngineText } from '../src/rules.js';
import { THRESHOLDS, evalFromInfo, evalText, judge, markOf, moveAccuracy, whiteShare } from '../src/review.js';

test('marks by the loss of expected score, at the named thresholds', () => {
  const cases = [
    [0, null], [THRESHOLDS.inaccuracy - 0.001, null], [THRESHOLDS.inaccuracy, 'inaccuracy'],
    [THRESHOLDS.mistake - 0.001, 'inaccuracy'], [THRESHOLDS.mistake, 'mistake'],
    [THRESHOLDS.blunder - 0.001, 'mistake'], [THRESHOLDS.blunder, 'blunder'], [1, 'blunder'],
  ];
  for (const [loss, mark] of cases) assert.equal(markOf(loss), mark, `loss ${loss}`);
});

test('the engine\'s lines read from White\'s side; the expected score from the chances or the score', () => {
  const cases = [
    // info, side to move, evaluation from White's side, its text, White's expected score
    [{ score: { cp: 35 }, wdl: [400, 350, 250], depth: 12 }, 'white', { cp: 35, wdl: [400, 350, 250], depth: 12 }, '+0.35', 0.575],
    [{ score: { cp: 35 }, wdl: [400, 350, 250] }, 'black', { cp: -35, wdl: [250, 350, 400] }, '−0.35', 0.425],
    [{ score: { mate: 2 }, wdl: [1000, 0, 0] }, 'black', { mate: -2, wdl: [0, 0, 1000] }, '#-2', 0],
    [{ score: { mate: 3 } }, 'white', { mate: 3 }, '#3', 1],
    [{ score: { cp: 0 } }, 'white', { cp: 0 }, '0.00', 0.5],
  ];
  for (const [info, turn, ev, text, share] of cases) {
    assert.deepEqual(evalFromInfo(info, turn), ev);
    assert.equal(evalText(ev), text);
    assert.ok(Math.abs(whiteShare(ev) - share) < 1e-9, `${text}: ${whiteShare(ev)}`);
  }
  // Without chances, a score by the logistic curve: a pawn up is about 59 %.
  assert.ok(Math.abs(whiteShare({ cp: 100 }) - 0.591) < 0.001);
});

test('a game judged: each side\'s own loss, the engine\'s own move free, counts and accuracy', () => {
  const wdl = (w, l = 0) => [w, 1000 - w - l, l];
  // White's expected score before each move and after the last: 0.50, 0.50, 0.52, 0.42 (White
  // gave 0.10 with d3), 0.95 (Black gave 0.53 with Qg5), 0.90 (after the engine's own Nxg5).
  const positions = [
    { ev: { cp: 0, wdl: wdl(0) }, turn: 'white', best: 'e2e4' },
    { ev: { cp: 0, wdl: wdl(0) }, turn: 'black', best: 'e7e5' },
    { ev: { cp: 20, wdl: wdl(40) }, turn: 'white', best: 'g1f3' },
    { ev: { cp: -40, wdl: wdl(0, 160) }, turn: 'black', best: 'b8c6' },
    { ev: { cp: 900, wdl: wdl(900) }, turn: 'white', best: 'f3g5' },
    { ev: { cp: 700, wdl: wdl(800) }, turn: 'black', best: null },
  ];
  const played = ['e2e4', 'e7e5', 'd2d3', 'd8g5', 'f3g5'].map(text => ({ text }));
  const { moves, sides } = judge(positions, played);
  assert.deepEqual(moves.map(j => Math.round(j.loss * 1000) / 1000), [0, 0, 0.1, 0.53, 0]);
  assert.deepEqual(moves.map(j => j.mark), [null, null, 'inaccuracy', 'blunder', null]);
  // The played move's own evaluation from the position before it, where the review has one,
  // is what the loss is measured to: d3 searched beside the best move lost only 0.02.
  const own = judge(positions, played.map((m, i) => (i === 2 ? { ...m, ev: { cp: 12, wdl: wdl(0) } } : m)));
  assert.deepEqual(own.moves.map(j => j.mark), [null, null, null, 'blunder', null]);
  assert.ok(Math.abs(own.moves[2].loss - 0.02) < 1e-9);
  const { accuracy: white, ...whiteCounts } = sides.white;
  const { accuracy: black, ...blackCounts } = sides.black;
  assert.deepEqual(whiteCounts, { moves: 3, inaccuracy: 1, mistake: 0, blunder: 0 });
  assert.deepEqual(blackCounts, { moves: 2, inaccuracy: 0, mistake: 0, blunder: 1 });
  assert.ok(Math.abs(white - (2 * moveAccuracy(0) + moveAccuracy(0.1)) / 3) < 1e-9);
  assert.ok(Math.abs(black - (moveAccuracy(0) + moveAccuracy(0.53)) / 2) < 1e-9);
  // A move whose position after it has no evaluation (a review cut short) is not judged.
  assert.deepEqual(judge(positions.slice(0, 3), played.slice(0, 3)).moves.at(-1), { loss: null, mark: null, after: null });
  // Accuracy falls with the loss, from 100 at none to 0 at the whole score.
  const curve = [0, 0.05, 0.1, 0.2, 0.5, 1].map(moveAccuracy);
  assert.ok(Math.abs(curve[0] - 100) < 0.001);
  assert.equal(curve.at(-1), 0);
  for (let i = 1; i < curve.length; i++) assert.ok(curve[i] < curve[i - 1], `${curve}`);
});

test('marks and evaluations in the PGN: glyph, words, [%eval] and the better line, read back', () => {
  const game = new Game();
  let node = game.root;
  for (const text of ['e2e4', 'e7e5', 'g1f3', 'd8g5', 'f3g5']) node = game.play(moveFromEngineText(node.pos, text, false), node);
  const [e4, e5, nf3, qg5, nxg5] = game.mainline();
  e4.eval = { cp: 30, depth: 10 };
  e5.eval = { cp: 28, depth: 10 };
  nf3.eval = { cp: 25, depth: 10 };
  qg5.eval = { cp: 870, depth: 10 };
  nxg5.eval = { mate: 5, depth: 10 };
  qg5.nags = [1, 146]; // the mark takes the place of the move's own judgement, not of the others
  qg5.mark = { kind: 'blunder', nag: 4, text: '(0.25 → 8.70) Blunder. Nc6 was best.', line: ['b8c6', 'f1b5', 'g8f6'] };
  const pgn = game.pgn([], null);
  assert.match(pgn, /1\. e4 \{ \[%eval 0\.30,10\] \} e5 \{ \[%eval 0\.28,10\] \} 2\. Nf3 \{ \[%eval 0\.25,10\] \} Qg5 \$4 \$146 \{ \(0\.25 → 8\.70\) Blunder\. Nc6 was best\. \[%eval 8\.70,10\] \} \( 2\.\.\. Nc6 3\. Bb5 Nf6 \) 3\. Nxg5 \{ \[%eval #5,10\] \} \*/);
  const chess = new ChessJs();
  chess.loadPgn(pgn);
  assert.deepEqual(chess.history(), ['e4', 'e5', 'Nf3', 'Qg5', 'Nxg5']);
  const back = gameFromPgn(pgn).game;
  const [, , , bq, bn] = back.mainline();
  assert.deepEqual(bq.nags, [4, 146]);
  assert.deepEqual(bq.eval, { cp: 870, depth: 10 });
  assert.deepEqual(bn.eval, { mate: 5, depth: 10 });
  assert.deepEqual(bq.parent.children.map(c => c.san), ['Qg5', 'Nc6']);
  // Where the tree has the better move already, it is not written twice.
  game.playLine(['b8c6'], nf3);
  assert.equal((game.pgn([], null).match(/Nc6/g) || []).length, 2, 'once in the words, once as the variation');
});
