// A stand-in for the WebAssembly engine while that build is not there: a Web Worker that
// answers the UCI lines the page sends with lines shaped as quenfel's, and plays random legal
// moves. Bundled by `node build.mjs --mock` as engine/quenfel64.js and engine/quenfel32.js.
import { Chess, normalizeMove } from 'chessops/chess';
import { parseFen, INITIAL_FEN } from 'chessops/fen';
import { parseUci, makeUci } from 'chessops/util';

const program = self.location.pathname.includes('quenfel32') ? 'quenfel32' : 'quenfel64';
const options = { Threads: 1, MultiPV: 1, UCI_Chess960: false, UCI_ShowWDL: false };
let pos = Chess.default();
let timer = null;
let pending = null;

const say = line => postMessage(line);

function uciAnswer() {
  say(`id name ${program}`);
  say('id author Kestamund');
  say('option name Hash type spin default 16 min 16 max 512');
  say('option name Threads type spin default 1 min 1 max 4');
  if (program === 'quenfel32') say('option name MultiPV type spin default 1 min 1 max 8');
  say('option name Ponder type check default true');
  say('option name UCI_Chess960 type check default false');
  say('option name Move Overhead type spin default 0 min 0 max 5000');
  say('option name Clear Hash type button');
  say('option name UCI_LimitStrength type check default false');
  say('option name UCI_Elo type spin default 1350 min 1350 max 2100');
  say('option name UCI_ShowWDL type check default false');
  say('uciok');
}

function setPosition(words) {
  let i = 1;
  let fen = INITIAL_FEN;
  if (words[i] === 'startpos') i++;
  else if (words[i] === 'fen') {
    const end = words.indexOf('moves') < 0 ? words.length : words.indexOf('moves');
    fen = words.slice(i + 1, end).join(' ');
    i = end;
  }
  const next = Chess.fromSetup(parseFen(fen).unwrap()).unwrap();
  if (words[i] === 'moves') {
    for (const text of words.slice(i + 1)) {
      const move = parseUci(text);
      const played = move && (options.UCI_Chess960 ? move : normalizeMove(next, move));
      if (!played || !next.isLegal(played)) break;
      next.play(played);
    }
  }
  pos = next;
}

function legalMoves(p) {
  const moves = [];
  for (const [from, dests] of p.allDests()) for (const to of dests) {
    const piece = p.board.get(from);
    const last = p.turn === 'white' ? 7 : 0;
    if (piece.role === 'pawn' && to >> 3 === last) moves.push({ from, to, promotion: 'queen' });
    else moves.push({ from, to });
  }
  return moves;
}

function text(p, move) {
  const uci = makeUci(move);
  if (options.UCI_Chess960 || p.board.get(move.from).role !== 'king' || p.board.get(move.to)?.color !== p.turn) return uci;
  return uci.slice(0, 2) + (move.to > move.from ? 'g' : 'c') + uci[3];
}

function line(start, length) {
  const p = start.clone();
  const words = [];
  for (let i = 0; i < length; i++) {
    const moves = legalMoves(p);
    if (!moves.length) break;
    const move = moves[Math.floor(Math.random() * moves.length)];
    words.push(text(p, move));
    p.play(move);
  }
  return words;
}

function go(words) {
  if (words[1] === 'perft') return;
  const moves = legalMoves(pos);
  if (!moves.length) { say('bestmove 0000'); return; }
  const number = key => Number(words[words.indexOf(key) + 1]);
  const infinite = words.includes('infinite') || words.includes('ponder');
  const maxDepth = words.includes('depth') ? number('depth') : infinite ? 99 : 12;
  const lines = Math.min(options.MultiPV, moves.length);
  const pvs = Array.from({ length: lines }, () => line(pos, 8));
  let depth = 0;
  const start = Date.now();
  const finish = () => {
    clearInterval(timer);
    timer = null;
    pending = null;
    say(`bestmove ${pvs[0][0]}${pvs[0][1] ? ` ponder ${pvs[0][1]}` : ''}`);
  };
  pending = finish;
  timer = setInterval(() => {
    depth++;
    const time = Date.now() - start;
    if (depth >= 6) pvs.forEach((pv, k) => {
      const cp = Math.round(30 - 10 * k + 20 * Math.sin(depth));
      const wdl = options.UCI_ShowWDL ? ` wdl ${400 + cp} 300 ${300 - cp}` : '';
      const multipv = program === 'quenfel32' ? `multipv ${k + 1} ` : '';
      say(`info ${multipv}depth ${depth} seldepth ${depth + 6} time ${time} nodes ${depth * 10000} nps 1000000 score cp ${cp}${wdl} hashfull 1 pv ${pv.join(' ')}`);
    });
    if (!infinite && depth >= maxDepth) finish();
  }, 20);
}

onmessage = event => {
  const words = String(event.data).trim().split(/\s+/);
  switch (words[0]) {
    case 'uci': uciAnswer(); break;
    case 'isready': say('readyok'); break;
    case 'setoption': {
      const v = words.indexOf('value');
      const name = words.slice(2, v < 0 ? words.length : v).join(' ');
      const value = v < 0 ? '' : words.slice(v + 1).join(' ');
      if (name === 'Threads' || name === 'MultiPV') options[name] = Number(value);
      if (name === 'UCI_Chess960' || name === 'UCI_ShowWDL') options[name] = value === 'true';
      if (name === 'Threads' && Number(value) > 1 && !self.crossOriginIsolated) say('info string mock: one thread only');
      break;
    }
    case 'position': if (!timer) setPosition(words); break;
    case 'go': if (!timer) go(words); break;
    case 'stop': case 'ponderhit': if (pending) pending(); break;
  }
};
