#!/usr/bin/env node
// Plays complete games between UCI engines under chess.js as the rules arbiter and fails on any
// fault: an illegal or missing move, a time forfeit, a crash, a go left unanswered, an engine
// that does not end with status 0 within a second of quit, or any output on standard error.
//
//   node games.mjs --white CMD --black CMD [--games N] [--tc BASE_MS+INC_MS] [--conc N]
//                  [--opt Name=Value]... [--wopt Name=Value]... [--bopt Name=Value]...
//                  [--ponder] [--maxply N] [--margin MS] [--seed N] [--fit-threads] [--chess960]
//
// Colours alternate between the two engine commands from game to game; every game starts
// from an opening of the built-in list (picked by the seed). With --chess960 every game
// starts from a Chess960 start position picked by the seed, the engines get UCI_Chess960
// true and the position as a FEN, and chessops (which knows Chess960) is the arbiter: a
// castling must come as the king taking its own rook. With --ponder an engine whose
// bestmove names a ponder move ponders on it during the opponent's turn and gets ponderhit
// or stop, as a GUI does. With --fit-threads a Threads option is lowered (not below 2) until
// the engines that may search at once (both of a game when they ponder) have a core per
// thread: a fast clock on a machine with fewer cores than threads would measure the system's
// scheduler, not the engine. Exit status 0 when every game ended without a fault.
import { spawn } from 'node:child_process';
import os from 'node:os';
import { Chess } from 'chess.js';
import { Chess as Chess960 } from 'chessops/chess';
import { parseFen, makeFen } from 'chessops/fen';
import { parseUci } from 'chessops/util';
import { chess960StartFen } from './chess960.mjs';

const argv = process.argv.slice(2);
const opt = { opt: [], wopt: [], bopt: [] };
for (let i = 0; i < argv.length; i++) {
  const k = argv[i].replace(/^--/, '');
  if (k === 'ponder') { opt.ponder = true; continue; }
  if (k === 'fit-threads') { opt.fitThreads = true; continue; }
  if (k === 'chess960') { opt.chess960 = true; continue; }
  const v = argv[++i];
  if (k === 'opt' || k === 'wopt' || k === 'bopt') opt[k].push(v); else opt[k] = v;
}
if (!opt.white) { console.error('usage: games.mjs --white CMD [--black CMD] ...'); process.exit(2); }
opt.black = opt.black || opt.white;
const games = +(opt.games || 4);
const [base, inc] = (opt.tc || '1000+10').split('+').map(Number);
const conc = +(opt.conc || 2);
const maxply = +(opt.maxply || 300);
const margin = +(opt.margin || 100);
let seed = +(opt.seed || 1);

if (opt.fitThreads) {
  const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
  const searching = Math.min(conc, games) * (opt.ponder ? 2 : 1);
  const fit = Math.max(2, Math.floor(cores / searching));
  for (const list of [opt.opt, opt.wopt, opt.bopt]) {
    for (let i = 0; i < list.length; i++) {
      const [name, value] = list[i].split('=');
      if (name === 'Threads' && +value > fit) {
        console.log(`${cores} cores for ${searching} searching engines: Threads ${value} lowered to ${fit}`);
        list[i] = `Threads=${fit}`;
      }
    }
  }
}

// Short balanced openings (plies in coordinate notation).
const OPENINGS = [
  '', 'e2e4 e7e5 g1f3 b8c6', 'd2d4 d7d5 c2c4 e7e6', 'e2e4 c7c5 g1f3 d7d6', 'd2d4 g8f6 c2c4 g7g6',
  'c2c4 e7e5 b1c3 g8f6', 'e2e4 e7e6 d2d4 d7d5', 'e2e4 c7c6 d2d4 d7d5', 'g1f3 d7d5 g2g3 g8f6',
  'e2e4 e7e5 f1c4 f8c5', 'd2d4 d7d5 g1f3 g8f6 e2e3 e7e6', 'e2e4 d7d5 e4d5 d8d5 b1c3 d5a5',
];

function rand() { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed; }

class Engine {
  constructor(cmd, options, label) {
    const parts = cmd.split(' ');
    this.label = label;
    this.proc = spawn(parts[0], parts.slice(1), { stdio: ['pipe', 'pipe', 'pipe'] });
    this.buf = '';
    this.lines = [];
    this.waiters = [];
    this.dead = false;
    this.stderr = '';
    this.proc.stdout.on('data', d => {
      this.buf += d.toString();
      let i;
      while ((i = this.buf.indexOf('\n')) >= 0) {
        const line = this.buf.slice(0, i).replace(/\r$/, '');
        this.buf = this.buf.slice(i + 1);
        this.lines.push(line);
        this.waiters = this.waiters.filter(w => !w(line));
      }
    });
    this.proc.stderr.on('data', d => { this.stderr += d.toString(); });
    this.proc.on('exit', (code, signal) => {
      this.dead = true;
      this.exit = signal || code;
      this.exitCode = code;
      this.exitSignal = signal;
      this.waiters.forEach(w => w(null));
      this.waiters = [];
    });
    this.proc.stdin.on('error', () => {});
    this.options = options;
  }
  send(s) { if (!this.dead) this.proc.stdin.write(s + '\n'); }
  // Resolves with the first line matching pred, or null on timeout or exit.
  wait(pred, ms) {
    return new Promise(resolve => {
      if (this.dead) { resolve(null); return; }
      const timer = setTimeout(() => { this.waiters = this.waiters.filter(w => w !== f); resolve(null); }, ms);
      const f = line => {
        if (line === null) { clearTimeout(timer); resolve(null); return true; }
        if (pred(line)) { clearTimeout(timer); resolve(line); return true; }
        return false;
      };
      this.waiters.push(f);
    });
  }
  async init() {
    this.send('uci');
    if (!await this.wait(l => l === 'uciok', 10000)) throw new Error('no uciok');
    if (opt.chess960) this.send('setoption name UCI_Chess960 value true');
    for (const o of this.options) {
      const [name, value] = o.split('=');
      this.send(`setoption name ${name} value ${value}`);
    }
    this.send('isready');
    if (!await this.wait(l => l === 'readyok', 10000)) throw new Error('no readyok');
  }
  // Sends quit and waits for the end: resolves with null when the engine ended by itself with
  // status 0 within a second, otherwise with what went wrong (an engine still running then
  // is killed). An engine that had already died is reported by the game.
  quit() {
    const alreadyDead = this.dead;
    this.send('quit');
    return new Promise(resolve => {
      const judge = hung => {
        if (hung) return resolve('did not exit within 1 s of quit');
        if (alreadyDead) return resolve(null);
        if (this.exitSignal) return resolve(`ended by signal ${this.exitSignal} after quit`);
        if (this.exitCode !== 0) return resolve(`exited with status ${this.exitCode} after quit`);
        resolve(null);
      };
      if (this.dead) { judge(false); return; }
      const t = setTimeout(() => {
        this.proc.kill('SIGKILL');
        judge(true);
      }, 1000);
      this.proc.on('exit', () => { clearTimeout(t); judge(false); });
    });
  }
}

function parseBestmove(line) {
  const t = line.split(/\s+/);
  return { move: t[1], ponder: t[2] === 'ponder' ? t[3] : null };
}

function applyUci(chess, uci) {
  if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(uci)) return null;
  try {
    return chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
  } catch {
    return null;
  }
}

// The rules of a game: chess.js for standard chess, chessops for Chess960, behind one face.
class StandardGame {
  constructor() { this.chess = new Chess(); }
  move(uci) { return applyUci(this.chess, uci) !== null; }
  legal(uci) { return applyUci(new Chess(this.chess.fen()), uci) !== null; }
  turn() { return this.chess.turn(); }
  isGameOver() { return this.chess.isGameOver(); }
  outcome() {
    const c = this.chess;
    return c.isCheckmate() ? (c.turn() === 'w' ? '0-1' : '1-0') : c.isGameOver() ? '1/2-1/2' : 'unfinished (ply limit)';
  }
}
class Chess960Game {
  constructor(fen) {
    this.pos = Chess960.fromSetup(parseFen(fen).unwrap()).unwrap();
    this.seen = new Map();
    this.castlings = 0;
    this.count();
  }
  // The position's key for repetitions: board, side, castling rights, en-passant square.
  count() {
    const key = makeFen(this.pos.toSetup()).split(' ').slice(0, 4).join(' ');
    const n = (this.seen.get(key) || 0) + 1;
    this.seen.set(key, n);
    this.repeated = n >= 3;
  }
  // A legal move in coordinates; a castling only as the king taking its own rook.
  parse(uci) {
    if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(uci)) return null;
    const move = parseUci(uci);
    if (!move || !this.pos.isLegal(move)) return null;
    const own = this.pos.board[this.pos.turn];
    const king = this.pos.board.king.has(move.from) && own.has(move.from);
    const ontoRook = this.pos.board.rook.has(move.to) && own.has(move.to);
    if (king && !ontoRook && Math.abs((move.from & 7) - (move.to & 7)) > 1) return null;
    return move;
  }
  move(uci) {
    const move = this.parse(uci);
    if (!move) return false;
    const own = this.pos.board[this.pos.turn];
    if (this.pos.board.king.has(move.from) && this.pos.board.rook.has(move.to) && own.has(move.to)) this.castlings++;
    this.pos.play(move);
    this.count();
    return true;
  }
  legal(uci) { return this.parse(uci) !== null; }
  turn() { return this.pos.turn === 'white' ? 'w' : 'b'; }
  isGameOver() { return this.pos.isEnd() || this.repeated || this.pos.halfmoves >= 100; }
  outcome() {
    if (this.pos.isCheckmate()) return this.pos.turn === 'white' ? '0-1' : '1-0';
    return this.isGameOver() ? '1/2-1/2' : 'unfinished (ply limit)';
  }
}

async function playGame(index) {
  const whiteCmd = index % 2 === 0 ? opt.white : opt.black;
  const blackCmd = index % 2 === 0 ? opt.black : opt.white;
  const engines = [
    new Engine(whiteCmd, [...opt.opt, ...opt.wopt], 'white'),
    new Engine(blackCmd, [...opt.opt, ...opt.bopt], 'black'),
  ];
  const result = { index, faults: [], plies: 0, outcome: '' };
  const fault = (who, what) => result.faults.push(`${who}: ${what}`);
  try {
    await Promise.all(engines.map(e => e.init()));
  } catch (e) {
    fault('setup', e.message);
    await Promise.all(engines.map(e => e.quit()));
    return result;
  }
  const moves = [];
  let game, start;
  if (opt.chess960) {
    const fen = chess960StartFen((rand() >> 6) % 960);
    game = new Chess960Game(fen);
    start = `fen ${fen}`;
    result.start = fen;
  } else {
    game = new StandardGame();
    start = 'startpos';
    const opening = OPENINGS[rand() % OPENINGS.length].split(' ').filter(Boolean);
    for (const m of opening) { game.move(m); moves.push(m); }
  }
  const positionCommand = extra => `position ${start}${moves.length || extra ? ' moves ' : ''}${[...moves, ...extra].join(' ')}`;
  const clock = [base, base];
  // Per engine: the move it is pondering on, if any.
  const pondering = [null, null];

  for (let ply = 0; ply < maxply; ply++) {
    if (game.isGameOver()) break;
    const side = game.turn() === 'w' ? 0 : 1;
    const eng = engines[side];
    const goArgs = `wtime ${Math.max(0, Math.round(clock[0]))} btime ${Math.max(0, Math.round(clock[1]))} winc ${inc} binc ${inc}`;
    const last = moves[moves.length - 1];
    let started;
    eng.lines = [];
    if (pondering[side] && pondering[side] === last) {
      started = Date.now();
      eng.send('ponderhit');
    } else {
      if (pondering[side]) {
        eng.send('stop');
        const ended = await eng.wait(l => l.startsWith('bestmove'), 5000);
        if (!ended) { fault(eng.label, 'no bestmove after stop of a ponder search'); break; }
      }
      eng.send(positionCommand([]));
      started = Date.now();
      eng.send(`go ${goArgs}`);
    }
    pondering[side] = null;
    const line = await eng.wait(l => l.startsWith('bestmove'), clock[side] + 2000 + margin);
    const used = Date.now() - started;
    if (!line) {
      fault(eng.label, eng.dead ? `crashed (${eng.exit})` : 'no bestmove (go unanswered)');
      break;
    }
    clock[side] -= used;
    if (clock[side] < -margin) { fault(eng.label, `time forfeit (${Math.round(clock[side])} ms)`); break; }
    clock[side] += inc;
    const { move, ponder } = parseBestmove(line);
    if (!game.move(move)) { fault(eng.label, `illegal move ${move} after ${start} ${moves.join(' ')}`); break; }
    moves.push(move);
    result.plies++;
    if (opt.ponder && ponder && !game.isGameOver()) {
      if (!game.legal(ponder)) { fault(eng.label, `illegal ponder move ${ponder}`); break; }
      // The clocks as they stand now, after this move and its increment, as a GUI sends them.
      const ponderArgs = `wtime ${Math.max(0, Math.round(clock[0]))} btime ${Math.max(0, Math.round(clock[1]))} winc ${inc} binc ${inc}`;
      eng.send(positionCommand([ponder]));
      eng.send(`go ponder ${ponderArgs}`);
      pondering[side] = ponder;
    }
  }
  // A ponder search left running must still answer stop.
  for (let s = 0; s < 2; s++) {
    if (pondering[s] && !engines[s].dead) {
      engines[s].send('stop');
      if (!await engines[s].wait(l => l.startsWith('bestmove'), 5000)) fault(engines[s].label, 'no bestmove after stop');
    }
  }
  result.outcome = game.outcome();
  if (opt.chess960) result.start += `, castlings ${game.castlings}`;
  for (const e of engines) {
    if (e.dead && !result.faults.length) fault(e.label, `crashed (${e.exit})`);
  }
  const ends = await Promise.all(engines.map(e => e.quit()));
  ends.forEach((end, s) => { if (end) fault(engines[s].label, end); });
  for (const e of engines) if (e.stderr) fault(e.label, `wrote to stderr: ${e.stderr.slice(0, 200)}`);
  return result;
}

const results = [];
let next = 0;
async function worker() {
  while (next < games) {
    const i = next++;
    const r = await playGame(i);
    results.push(r);
    console.log(`game ${i + 1}: ${r.start ? r.start + ', ' : ''}${r.plies} plies, ${r.outcome || 'aborted'}${r.faults.length ? ' FAULTS: ' + r.faults.join('; ') : ''}`);
  }
}
await Promise.all(Array.from({ length: Math.min(conc, games) }, worker));
const faults = results.reduce((n, r) => n + r.faults.length, 0);
const kinds = { illegal: 0, forfeit: 0, crash: 0, unanswered: 0, other: 0 };
for (const r of results) for (const f of r.faults) {
  if (/illegal/.test(f)) kinds.illegal++;
  else if (/forfeit/.test(f)) kinds.forfeit++;
  else if (/crash|signal|status/.test(f)) kinds.crash++;
  else if (/no bestmove/.test(f)) kinds.unanswered++;
  else kinds.other++;
}
console.log(`games ${results.length} illegal ${kinds.illegal} forfeit ${kinds.forfeit} crash ${kinds.crash} unanswered ${kinds.unanswered} other ${kinds.other}`);
console.log(`${results.length - results.filter(r => r.faults.length).length} passed, ${results.filter(r => r.faults.length).length} failed`);
process.exit(faults ? 1 : 0);
