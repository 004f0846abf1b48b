// The page's joins between chessops and the engine: move text both ways (castling in
// standard chess and Chess960), SAN lines, Chess960 start positions, results, PGN.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Chess as ChessJs } from 'chess.js';
import { Game, chess960Fen, gameFromPgn, moveFromEngineText, needsChess960, positionFromFen, sanLine } from '../src/rules.js';
import { parseInfo, parseOption } from '../src/uci.js';

const play = (game, ...texts) => {
  for (const text of texts) {
    const move = moveFromEngineText(game.position(), text, game.chess960);
    assert.ok(move, `${text} is legal`);
    game.play(move);
  }
  return game;
};

test('castling is the king\'s move in standard chess and king takes rook with UCI_Chess960', () => {
  const fen = 'r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1';
  const cases = [
    // chess960, engine text in, text the game keeps, SAN
    [false, 'e1g1', 'e1g1', 'O-O'],
    [false, 'e1c1', 'e1c1', 'O-O-O'],
    [true, 'e1h1', 'e1h1', 'O-O'],
    [true, 'e1a1', 'e1a1', 'O-O-O'],
  ];
  for (const [chess960, text, kept, san] of cases) {
    const game = play(new Game(fen, chess960), text);
    assert.equal(game.moves[0].text, kept);
    assert.equal(game.moves[0].san, san);
    assert.equal(game.positionCommand(), `position fen ${fen} moves ${kept}`);
  }
  // A Chess960 king on f1 with a rook on h1: f1g1 is the king's step, f1h1 castles.
  const king = new Game('k7/8/8/8/8/8/8/4RK1R w H - 0 1', true);
  assert.equal(play(king, 'f1g1').moves[0].san, 'Kg1');
  const castles = new Game('k7/8/8/8/8/8/8/4RK1R w H - 0 1', true);
  assert.equal(play(castles, 'f1h1').moves[0].san, 'O-O');
  assert.equal(castles.position().board.get(5).role, 'rook');
});

test('engine lines in SAN stop at the first move that is not legal', () => {
  const { pos } = positionFromFen('rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1');
  assert.equal(sanLine(pos, ['e7e5', 'g1f3', 'b8c6', 'e1e5', 'a2a3'], false), '1... e5 2. Nf3 Nc6');
  assert.equal(sanLine(pos, ['e7e8q'], false), '');
});

test('Chess960 start positions by number', () => {
  assert.equal(chess960Fen(518), 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  assert.equal(chess960Fen(0), 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1');
  assert.equal(chess960Fen(959), 'rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1');
  const seen = new Set();
  for (let n = 0; n < 960; n++) {
    const back = chess960Fen(n).split('/')[0];
    const k = back.indexOf('k');
    assert.ok(back.indexOf('r') < k && back.lastIndexOf('r') > k, `king between the rooks in ${n}`);
    assert.notEqual(back.indexOf('b') % 2, back.lastIndexOf('b') % 2, `bishops on both colours in ${n}`);
    seen.add(back);
  }
  assert.equal(seen.size, 960);
  assert.equal(needsChess960(positionFromFen(chess960Fen(518)).pos), false);
  assert.equal(needsChess960(positionFromFen(chess960Fen(0)).pos), true);
});

test('the end of a game by the board, in words', () => {
  const cases = [
    [new Game(), ['f2f3', 'e7e5', 'g2g4', 'd8h4'], '0-1', 'Black wins by checkmate.'],
    [new Game('7k/5Q2/6K1/8/8/8/8/8 w - - 0 1'), ['f7f6', 'h8g8', 'f6e7'], null, null],
    [new Game('7k/8/6K1/8/8/8/8/5Q2 w - - 0 1'), ['f1f7'], '1/2-1/2', 'Draw by stalemate.'],
    [new Game('4k3/8/8/8/8/8/3r4/4K3 w - - 0 1'), ['e1d2'], '1/2-1/2', 'Draw by insufficient material.'],
    [new Game(), ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1', 'f6g8'], '1/2-1/2', 'Draw by threefold repetition.'],
    [new Game('8/8/4k3/8/8/4K3/4R3/8 w - - 99 80'), ['e2a2'], '1/2-1/2', 'Draw by the fifty-move rule.'],
    [new Game('8/8/4k3/8/8/4K3/4R3/8 w - - 98 80'), ['e2a2'], null, null],
  ];
  for (const [game, moves, result, words] of cases) {
    play(game, ...moves);
    const outcome = game.outcome();
    assert.equal(outcome?.result ?? null, result, `${game.startFen} ${moves}`);
    assert.equal(outcome?.words ?? null, words);
  }
});

test('PGN: written with its start position and result, read back by chess.js and by the page', () => {
  const game = play(new Game(), 'e2e4', 'e7e5', 'f1c4', 'b8c6', 'd1h5', 'g8f6', 'h5f7');
  const pgn = game.pgn([['White', 'You'], ['Black', 'quenfel64']], game.outcome());
  assert.match(pgn, /\[Result "1-0"\]/);
  assert.match(pgn, /4\. Qxf7# \{ White wins by checkmate\. \} 1-0\s*$/);
  const chess = new ChessJs();
  chess.loadPgn(pgn);
  assert.ok(chess.isCheckmate());

  const fen = 'r3k2r/1p6/8/8/8/8/1P6/R3K2R b KQkq - 3 20';
  const from = play(new Game(fen), 'e8c8', 'e1g1');
  const text = from.pgn([], null);
  assert.match(text, /\[SetUp "1"\]\s*\[FEN "r3k2r\/1p6\/8\/8\/8\/8\/1P6\/R3K2R b KQkq - 3 20"\]/);
  assert.match(text, /20\.\.\. O-O-O 21\. O-O \*/);
  const back = gameFromPgn(text);
  assert.equal(back.game.startFen, fen);
  assert.deepEqual(back.game.moves.map(m => m.text), ['e8c8', 'e1g1']);

  const g960 = play(new Game('r3k2r/8/8/8/8/8/8/1R2K1R1 w GB - 0 1', true), 'e1g1');
  const read960 = gameFromPgn(g960.pgn([], null));
  assert.equal(read960.game.chess960, true);
  assert.equal(read960.game.moves[0].san, 'O-O');
  assert.equal(read960.game.moves[0].text, 'e1g1');

  assert.match(gameFromPgn('1. e4 e5 2. Ke3').error, /2\. Ke3 is not legal/);
  assert.match(gameFromPgn('[Variant "Atomic"]\n\n1. e4 *').error, /not played here/);
  assert.match(positionFromFen('8/8/8/8/8/8/8/8 w - - 0 1').error, /cannot be played: the board is empty/);
});

test('the uci answer\'s options and the info lines', () => {
  assert.deepEqual(parseOption('option name Move Overhead type spin default 0 min 0 max 5000'),
    { name: 'Move Overhead', type: 'spin', default: '0', min: 0, max: 5000 });
  assert.deepEqual(parseOption('option name Clear Hash type button'), { name: 'Clear Hash', type: 'button' });
  assert.deepEqual(parseInfo('info multipv 2 depth 7 seldepth 19 time 38 nodes 94240 nps 2480000 score cp -15 wdl 317 319 364 hashfull 29 pv d7d5 e4d5'),
    { multipv: 2, depth: 7, seldepth: 19, time: 38, nodes: 94240, nps: 2480000, score: { cp: -15 }, wdl: [317, 319, 364], hashfull: 29, pv: ['d7d5', 'e4d5'] });
  assert.deepEqual(parseInfo('info depth 12 score mate -3 upperbound pv a1a2'), { depth: 12, score: { mate: -3 }, bound: 'upperbound', pv: ['a1a2'] });
  assert.deepEqual(parseInfo('info string Threads 1: no threads here'), { string: 'Threads 1: no threads here' });
});

test('the move tree: variations beside the main line, promoted, made the main line and deleted', () => {
  const game = play(new Game(), 'e2e4', 'e7e5', 'g1f3', 'b8c6');
  const e5 = game.nodeAt(2);
  // The move the main line has is followed, not doubled; another one starts a variation.
  assert.equal(game.play(moveFromEngineText(e5.pos, 'g1f3', false), e5), game.nodeAt(3));
  const nc3 = game.playLine(['b1c3', 'g8f6', 'f2f4'], e5);
  assert.equal(game.length, 4, 'the main line stays');
  assert.deepEqual(e5.children.map(c => c.san), ['Nf3', 'Nc3']);
  assert.equal(game.positionCommand(nc3), 'position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4 e7e5 b1c3 g8f6 f2f4');
  assert.equal(game.isMainline(nc3), false);
  // A variation of the variation, then each promoted one step.
  const d4 = game.playLine(['d2d4'], nc3.parent);
  assert.deepEqual(nc3.parent.children.map(c => c.san), ['f4', 'd4']);
  assert.ok(game.promote(d4));
  assert.deepEqual(nc3.parent.children.map(c => c.san), ['d4', 'f4']);
  game.makeMainline(d4);
  assert.ok(game.isMainline(d4));
  assert.deepEqual(game.mainline().map(n => n.san), ['e4', 'e5', 'Nc3', 'Nf6', 'd4']);
  assert.deepEqual(e5.children.map(c => c.san), ['Nc3', 'Nf3']);
  // Deleting a move drops what follows it, and the tree forgets its nodes.
  const nf6 = d4.parent;
  assert.equal(game.remove(nf6), nf6.parent);
  assert.equal(game.contains(d4), false);
  assert.deepEqual(game.mainline().map(n => n.san), ['e4', 'e5', 'Nc3']);
  // A repetition counts the positions of the node's own line, not of the main line.
  const knights = play(new Game(), 'g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1');
  const end = knights.end();
  const side = knights.playLine(['b8c6'], end);
  assert.equal(knights.outcome(knights.playLine(['f6g8'], end))?.words, 'Draw by threefold repetition.');
  assert.equal(knights.outcome(side), null);
});

test('PGN with variations, comments, glyphs and evaluations: read, written and read again', () => {
  const text = `[Event "Test"]

{ A game. } 1. e4 e5 ( 1... c5 { The Sicilian. } 2. Nf3 ( 2. Nc3 Nc6 ) 2... d6 ) 2. Nf3 $1 { [%eval 0.32,18] Good. } Nc6?! ( 2... Nf6 3. Nxe5 ) 3. Bb5 { [%eval #4] } *`;
  const { game, error } = gameFromPgn(text);
  assert.equal(error, undefined);
  assert.deepEqual(game.mainline().map(n => n.san), ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5']);
  const [e5, c5] = game.nodeAt(1).children;
  assert.equal(e5.san, 'e5');
  assert.deepEqual(c5.comments, ['The Sicilian.']);
  assert.deepEqual(c5.children[0].children.map(n => n.san), ['d6']);
  assert.deepEqual(c5.children.map(n => n.san), ['Nf3', 'Nc3']);
  const nf3 = game.nodeAt(3);
  assert.deepEqual(nf3.nags, [1]);
  assert.deepEqual(nf3.eval, { cp: 32, depth: 18 });
  assert.deepEqual(nf3.comments, ['Good.']);
  assert.deepEqual(game.nodeAt(4).nags, [6]);
  assert.deepEqual(game.nodeAt(5).eval, { mate: 4 });
  assert.deepEqual(game.comments, ['A game.']);

  const written = game.pgn([['Event', 'Test']], null);
  const chess = new ChessJs();
  chess.loadPgn(written);
  assert.deepEqual(chess.history(), ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5']);
  const again = gameFromPgn(written).game;
  assert.equal(again.pgn([['Event', 'Test']], null), written, 'written the same after reading it back');
  assert.match(written, /\( 1\.\.\. c5 \{ The Sicilian\. \} 2\. Nf3 \( 2\. Nc3 Nc6 \) 2\.\.\. d6 \)/);
  assert.match(written, /2\. Nf3 \$1 \{ Good\. \[%eval 0\.32,18\] \}/);

  // An illegal move in a variation cuts that variation and is named; the rest is read.
  const cut = gameFromPgn('1. e4 ( 1. d4 Ke7 ) 1... e5 *');
  assert.match(cut.error, /1\.\.\. Ke7 is not legal/);
  assert.deepEqual(cut.game.mainline().map(n => n.san), ['e4', 'e5']);
  assert.equal(cut.game.nodeAt(0).children[1].san, 'd4');
});
