#!/usr/bin/env node
// Writes tests/data/chess960_perft.txt: Chess960 positions with their perft counts as
// Stockfish (Debian package stockfish) gives them, once, to be kept in the repository.
//
//   node chess960_perft_data.mjs [--stockfish /usr/games/stockfish] [--out ../data/chess960_perft.txt]
//
// The positions: start positions of the 960 (every eighth by number, and some with the king
// on the b- or g-file or beside both its rooks), then middlegame positions taken from seeded
// random Chess960 games (chessops plays them; minor pieces and the queen leave the back rank
// first and castling comes now and then, so that most positions still have castling rights
// and many an open castling path).
// Each line: FEN, then ";D1 n ;D2 n ..." up to depth 5, or 4 where depth 5 passes
// MAX_DEPTH5_NODES. Castling fields alternate between Shredder-FEN (HAha) and X-FEN (KQkq,
// a file letter for an inner rook), so both readings are tested.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { Chess } from 'chessops/chess';
import { parseFen, makeFen } from 'chessops/fen';
import { squareFile } from 'chessops/util';
import { chess960StartFen } from './chess960.mjs';

const argv = process.argv.slice(2);
const arg = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const stockfishPath = arg('--stockfish', '/usr/games/stockfish');
const outPath = arg('--out', new URL('../data/chess960_perft.txt', import.meta.url).pathname);
const MIDDLEGAMES = 110;
const MAX_DEPTH5_NODES = 8_000_000;

let seed = 960;
function rand() { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed >> 8; }

// The castling field in Shredder form: the file letter of every rook with a right.
function shredderCastling(setup) {
  let white = '', black = '';
  for (const sq of setup.castlingRights) {
    const letter = 'abcdefgh'[squareFile(sq)];
    if (sq < 8) white = letter.toUpperCase() + white; else black = letter + black;
  }
  return white + black || '-';
}
function fenOf(pos, shredder) {
  const setup = pos.toSetup();
  const fields = makeFen(setup).split(' ');
  if (shredder) fields[2] = shredderCastling(setup);
  return fields.join(' ');
}

// Start positions: every eighth number, and every seventh of those with the king on b or g
// or the king between two rooks beside it.
const starts = [];
for (let n = 0; n < 960; n++) {
  const rank = chess960StartFen(n).split('/')[7].split(' ')[0];
  const king = rank.indexOf('K');
  const special = king === 1 || king === 6 || (rank[king - 1] === 'R' && rank[king + 1] === 'R');
  if (n % 8 === 0 || (special && n % 7 === 0)) starts.push(n);
}

// Middlegames: random games from random start positions.
function randomMiddlegame() {
  for (;;) {
    const start = rand() % 960;
    const pos = Chess.fromSetup(parseFen(chess960StartFen(start)).unwrap()).unwrap();
    const plies = 8 + rand() % 30;
    let ok = true;
    for (let ply = 0; ply < plies; ply++) {
      const moves = [];
      for (const [from, dests] of pos.allDests())
        for (const to of dests) moves.push({ from, to, promotion: pos.board.pawn.has(from) && (to < 8 || to >= 56) ? 'queen' : undefined });
      if (!moves.length) { ok = false; break; }
      const castles = moves.filter(m => pos.board.king.has(m.from) && pos.board.rook.has(m.to) && pos.board[pos.turn].has(m.to));
      const backRank = moves.filter(m => {
        const rank = m.from >> 3;
        const piece = pos.board.knight.has(m.from) || pos.board.bishop.has(m.from) || pos.board.queen.has(m.from);
        return piece && rank === (pos.turn === 'white' ? 0 : 7);
      });
      const pawns = moves.filter(m => pos.board.pawn.has(m.from));
      const roll = rand() % 20;
      let pick;
      if (castles.length && roll < 2) pick = castles[rand() % castles.length];
      else if (backRank.length && roll < 12) pick = backRank[rand() % backRank.length];
      else if (pawns.length && roll < 16) pick = pawns[rand() % pawns.length];
      else pick = moves[rand() % moves.length];
      pos.play(pick);
    }
    // Three in four keep a castling right.
    if (ok && !pos.isEnd() && (rand() % 4 === 0 || !pos.castles.castlingRights.isEmpty())) return pos;
  }
}

class Stockfish {
  constructor(path) {
    this.proc = spawn(path, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.buf = '';
    this.waiter = null;
    this.proc.stdout.on('data', d => {
      this.buf += d.toString();
      let i;
      while ((i = this.buf.indexOf('\n')) >= 0) {
        const line = this.buf.slice(0, i).trim();
        this.buf = this.buf.slice(i + 1);
        if (this.waiter) this.waiter(line);
      }
    });
    this.send('uci');
    this.send('setoption name UCI_Chess960 value true');
    this.send('setoption name Threads value 4');
  }
  send(s) { this.proc.stdin.write(s + '\n'); }
  perft(fen, depth) {
    return new Promise(resolve => {
      this.waiter = line => {
        const m = /^Nodes searched: (\d+)/.exec(line);
        if (m) { this.waiter = null; resolve(Number(m[1])); }
      };
      this.send(`position fen ${fen}`);
      this.send(`go perft ${depth}`);
    });
  }
  quit() { this.send('quit'); }
}

const sf = new Stockfish(stockfishPath);
const lines = [
  '# Chess960 perft counts from Stockfish (UCI_Chess960 true, go perft N), written by',
  '# tests/games/chess960_perft_data.mjs. FEN ;D1 n ;D2 n ... Castling fields in Shredder-FEN',
  '# and X-FEN alternately. First the start positions (their numbers in the comment lines),',
  '# then middlegame positions of random Chess960 games.',
];
async function addLine(fen, note) {
  const counts = [];
  for (let d = 1; d <= 4; d++) counts.push(await sf.perft(fen, d));
  if (counts[3] * (counts[3] / counts[2]) <= MAX_DEPTH5_NODES) counts.push(await sf.perft(fen, 5));
  if (note) lines.push(`# ${note}`);
  lines.push(`${fen} ${counts.map((n, i) => `;D${i + 1} ${n}`).join(' ')}`);
}
let k = 0;
for (const n of starts) {
  const pos = Chess.fromSetup(parseFen(chess960StartFen(n)).unwrap()).unwrap();
  await addLine(fenOf(pos, k++ % 2 === 0), `start position ${n}`);
}
lines.push('# middlegames');
for (let i = 0; i < MIDDLEGAMES; i++) await addLine(fenOf(randomMiddlegame(), k++ % 2 === 0));
sf.quit();
writeFileSync(outPath, lines.join('\n') + '\n');
console.log(`${starts.length} start positions, ${MIDDLEGAMES} middlegames written to ${outPath}`);
