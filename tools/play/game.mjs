// One game between two UCI engines under chess.js as the arbiter, with a clock per side kept
// from the wall time between go and bestmove; and a pool that plays many such games at once.
import { Chess } from 'chess.js';
import { Engine, parseScore } from './engine.mjs';

function applyUci(chess, uci) {
  if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(uci)) return null;
  try {
    return chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
  } catch {
    return null;
  }
}

// Material on the board by the usual count (pawn 1, knight and bishop 3, rook 5, queen 9),
// both sides together: 78 at the start.
export function materialCount(fen) {
  const worth = { p: 1, n: 3, b: 3, r: 5, q: 9 };
  let n = 0;
  for (const c of fen.split(' ')[0]) n += worth[c.toLowerCase()] || 0;
  return n;
}

// Plays one game. white/black: { command, options, label }. opening: moves from the start
// position in coordinates. Returns { result: '1-0' | '0-1' | '1/2-1/2', reason, plies, fault,
// records: [{ fen, mover, score, material }] } where score is the mover's last reported score.
export async function playGame({ white, black, opening = [], tc = { base: 10000, inc: 100 }, maxPlies = 400,
                                 margin = 200, record = false, nodes = 0 }) {
  const sides = [white, black].map(s => new Engine(s.command, s.options, s.label));
  const game = { result: null, reason: '', plies: 0, fault: null, records: [] };
  const fail = (side, what) => {
    game.fault = { side, what };
    game.result = side === 0 ? '0-1' : '1-0';
    game.reason = what;
  };
  try {
    await Promise.all(sides.map(e => e.init()));
  } catch (e) {
    game.fault = { side: -1, what: e.message };
    await Promise.all(sides.map(e => e.quit()));
    return game;
  }
  for (const e of sides) e.send('ucinewgame');
  await Promise.all(sides.map(e => e.ready()));
  const chess = new Chess();
  const moves = [];
  for (const m of opening) {
    if (!applyUci(chess, m)) throw new Error(`opening move ${m} is illegal`);
    moves.push(m);
  }
  const clock = [tc.base, tc.base];
  while (!game.result) {
    if (chess.isGameOver()) {
      game.result = chess.isCheckmate() ? (chess.turn() === 'w' ? '0-1' : '1-0') : '1/2-1/2';
      game.reason = chess.isCheckmate() ? 'mate' : chess.isStalemate() ? 'stalemate'
        : chess.isThreefoldRepetition() ? 'repetition' : chess.isInsufficientMaterial() ? 'material' : 'fifty moves';
      break;
    }
    if (game.plies >= maxPlies) { game.result = '1/2-1/2'; game.reason = 'ply limit'; break; }
    const side = chess.turn() === 'w' ? 0 : 1;
    const engine = sides[side];
    const fen = chess.fen();
    engine.lastInfo = null;
    engine.send(`position startpos${moves.length ? ' moves ' + moves.join(' ') : ''}`);
    const go = nodes > 0 ? `go nodes ${nodes}`
      : `go wtime ${Math.max(0, Math.round(clock[0]))} btime ${Math.max(0, Math.round(clock[1]))} winc ${tc.inc} binc ${tc.inc}`;
    const started = Date.now();
    engine.send(go);
    const line = await engine.wait(l => l.startsWith('bestmove'), (nodes > 0 ? 60000 : clock[side]) + 5000 + margin);
    const used = Date.now() - started;
    if (!line) { fail(side, engine.dead ? `crashed (${engine.exit})` : 'no bestmove'); break; }
    if (nodes === 0) {
      clock[side] -= used;
      if (clock[side] < -margin) { fail(side, `time forfeit (${Math.round(clock[side])} ms)`); break; }
      clock[side] += tc.inc;
    }
    const move = line.split(/\s+/)[1];
    if (!applyUci(chess, move)) { fail(side, `illegal move ${move}`); break; }
    if (record) game.records.push({ fen, mover: side, score: parseScore(engine.lastInfo), material: materialCount(fen) });
    moves.push(move);
    game.plies++;
  }
  game.moves = moves;
  await Promise.all(sides.map(e => e.quit()));
  for (let s = 0; s < 2; s++) if (sides[s].stderr && !game.fault) game.fault = { side: s, what: 'wrote to stderr' };
  return game;
}

// Runs jobs (functions returning promises) with at most conc at once; onDone(result, index).
export async function pool(jobs, conc, onDone) {
  let next = 0;
  const results = new Array(jobs.length);
  async function worker() {
    while (next < jobs.length) {
      const i = next++;
      results[i] = await jobs[i]();
      if (onDone) onDone(results[i], i);
    }
  }
  await Promise.all(Array.from({ length: Math.min(conc, jobs.length) }, worker));
  return results;
}

// Random openings: plies random legal moves from the start position, drawn by a seeded
// generator, so that a list can be made again.
export function randomOpenings(count, plies, seed) {
  let s = seed >>> 0 || 1;
  const rand = n => { s = (Math.imul(s, 1103515245) + 12345) >>> 0; return (s >>> 8) % n; };
  const list = [];
  while (list.length < count) {
    const chess = new Chess();
    const line = [];
    for (let i = 0; i < plies && !chess.isGameOver(); i++) {
      const legal = chess.moves({ verbose: true });
      const m = legal[rand(legal.length)];
      chess.move(m);
      line.push(m.from + m.to + (m.promotion || ''));
    }
    if (!chess.isGameOver()) list.push(line);
  }
  return list;
}
