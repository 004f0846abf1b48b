// The game's rules and notation come from chessops; this file joins them to what the page and
// the engine need: engine move text, SAN lines, Chess960 start positions, results in words and
// PGN.
import { Chess, castlingSide, normalizeMove } from 'chessops/chess';
import { parseFen, makeFen, INITIAL_FEN } from 'chessops/fen';
import { makeSanAndPlay, parseSan } from 'chessops/san';
import { parseUci, makeUci, makeSquare, opposite } from 'chessops/util';
import { defaultGame, ChildNode, makePgn, parsePgn, startingPosition } from 'chessops/pgn';
import { chessgroundDests } from 'chessops/compat';

export { INITIAL_FEN, chessgroundDests, opposite };

export const COLOR_NAME = { white: 'White', black: 'Black' };

const FEN_FAULTS = {
  ERR_FEN: 'it is not a FEN',
  ERR_BOARD: 'its board is not eight ranks of eight squares',
  ERR_TURN: "its side to move is not 'w' or 'b'",
  ERR_CASTLING: 'its castling field cannot be read',
  ERR_EP_SQUARE: 'its en-passant field cannot be read',
  ERR_HALFMOVES: 'its half-move clock is not a number',
  ERR_FULLMOVES: 'its move number is not a number',
  ERR_EMPTY: 'the board is empty',
  ERR_KINGS: 'each side needs one king',
  ERR_PAWNS_ON_BACKRANK: 'a pawn stands on the first or last rank',
  ERR_OPPOSITE_CHECK: 'the side not to move is in check',
  ERR_IMPOSSIBLE_CHECK: 'the check cannot have come from a move',
};

// A position from a FEN, or an error text.
export function positionFromFen(fen) {
  const setup = parseFen(fen.trim());
  const fault = code => `That FEN cannot be played: ${FEN_FAULTS[code] || code}.`;
  if (setup.isErr) return { error: fault(setup.error.message) };
  const pos = Chess.fromSetup(setup.value);
  if (pos.isErr) return { error: fault(pos.error.message) };
  return { pos: pos.value };
}

export const fenOf = pos => makeFen(pos.toSetup());
// The position without the move counters, as repetitions compare it.
export const repetitionKey = pos => makeFen(pos.toSetup(), { epd: true });

// Whether castling rights need Chess960 rules: a king off the e-file or a rook off the corner.
export function needsChess960(pos) {
  for (const color of ['white', 'black']) {
    const rank = color === 'white' ? 0 : 56;
    for (const side of ['a', 'h']) {
      const rook = pos.castles.rook[color][side];
      if (rook === undefined) continue;
      if (rook !== rank + (side === 'a' ? 0 : 7) || pos.board.kingOf(color) !== rank + 4) return true;
    }
  }
  return false;
}

// The start position of Chess960 number n (0..959, Scharnagl's numbering; 518 is the standard one).
export function chess960Fen(n) {
  const rank = Array(8).fill(null);
  const free = () => rank.map((p, i) => (p ? -1 : i)).filter(i => i >= 0);
  rank[2 * (n % 4) + 1] = 'b';
  n = Math.floor(n / 4);
  rank[2 * (n % 4)] = 'b';
  n = Math.floor(n / 4);
  rank[free()[n % 6]] = 'q';
  n = Math.floor(n / 6);
  const knights = [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]][n];
  const empty = free();
  for (const k of knights) rank[empty[k]] = 'n';
  const [r1, k, r2] = free();
  rank[r1] = 'r';
  rank[k] = 'k';
  rank[r2] = 'r';
  const black = rank.join('');
  return `${black}/pppppppp/8/8/8/8/PPPPPPPP/${black.toUpperCase()} w KQkq - 0 1`;
}

// The move as the engine reads and writes it: castling is the king's move to its square in
// standard chess and the king taking its own rook with UCI_Chess960 (chessops' own form).
export function engineMoveText(pos, move, chess960) {
  const side = castlingSide(pos, move);
  if (!side || chess960) return makeUci(move);
  const rank = pos.turn === 'white' ? '1' : '8';
  return makeSquare(move.from) + (side === 'h' ? 'g' : 'c') + rank;
}

// A move of the engine's text in this position, or undefined when it is not legal here.
export function moveFromEngineText(pos, text, chess960) {
  const parsed = parseUci(text);
  if (!parsed || !('from' in parsed)) return undefined;
  const move = chess960 ? parsed : normalizeMove(pos, parsed);
  return pos.isLegal(move) ? move : undefined;
}

// The engine's line in SAN with move numbers, as far as its moves are legal.
export function sanLine(pos, moves, chess960) {
  const p = pos.clone();
  const parts = [];
  for (const text of moves) {
    const move = moveFromEngineText(p, text, chess960);
    if (!move) break;
    if (p.turn === 'white') parts.push(`${p.fullmoves}.`);
    else if (!parts.length) parts.push(`${p.fullmoves}...`);
    parts.push(makeSanAndPlay(p, move));
  }
  return parts.join(' ');
}

export const isPromotion = (pos, move) =>
  pos.board.get(move.from)?.role === 'pawn' && (move.to >> 3 === 7 || move.to >> 3 === 0);

// A game: a start position and the moves played from it.
export class Game {
  constructor(startFen = INITIAL_FEN, chess960 = false) {
    const { pos, error } = positionFromFen(startFen);
    if (error) throw new Error(error);
    this.start = pos;
    this.startFen = fenOf(pos);
    this.chess960 = chess960;
    this.moves = []; // { move, san, text, pos (after it) }
  }

  get length() {
    return this.moves.length;
  }

  position(ply = this.moves.length) {
    return (ply === 0 ? this.start : this.moves[ply - 1].pos).clone();
  }

  // Plays a legal move at the end (after cutting the game back to `ply` if given).
  play(move, ply = this.moves.length) {
    this.moves.length = ply;
    const pos = this.position(ply);
    const text = engineMoveText(pos, move, this.chess960);
    const san = makeSanAndPlay(pos, move);
    this.moves.push({ move, san, text, pos });
    return san;
  }

  takeBack(plies) {
    this.moves.length = Math.max(0, this.moves.length - plies);
  }

  // The engine's `position` command for the position after `ply` moves.
  positionCommand(ply = this.moves.length) {
    const moves = this.moves.slice(0, ply).map(m => m.text);
    return `position fen ${this.startFen}${moves.length ? ` moves ${moves.join(' ')}` : ''}`;
  }

  // The end of the game by the board after `ply` moves, or null while it goes on:
  // { result: '1-0' | '0-1' | '1/2-1/2', words, termination }.
  outcome(ply = this.moves.length) {
    const pos = this.position(ply);
    if (pos.isCheckmate()) {
      const winner = opposite(pos.turn);
      return { result: winner === 'white' ? '1-0' : '0-1', words: `${COLOR_NAME[winner]} wins by checkmate.` };
    }
    if (pos.isStalemate()) return draw('Draw by stalemate.');
    if (pos.isInsufficientMaterial()) return draw('Draw by insufficient material.');
    const key = repetitionKey(pos);
    let seen = 0;
    for (let i = ply; i >= 0 && i >= ply - pos.halfmoves; i--) if (repetitionKey(this.position(i)) === key) seen++;
    if (seen >= 3) return draw('Draw by threefold repetition.');
    if (pos.halfmoves >= 100) return draw('Draw by the fifty-move rule.');
    return null;
  }

  pgn(headers, outcome) {
    const game = defaultGame(() => new Map());
    for (const [name, value] of headers) game.headers.set(name, value);
    game.headers.set('Result', outcome ? outcome.result : '*');
    if (this.chess960) game.headers.set('Variant', 'Chess960');
    if (this.startFen !== INITIAL_FEN || this.chess960) {
      game.headers.set('SetUp', '1');
      game.headers.set('FEN', this.startFen);
    }
    if (outcome?.termination) game.headers.set('Termination', outcome.termination);
    let node = game.moves;
    for (const { san } of this.moves) {
      const child = new ChildNode({ san });
      node.children.push(child);
      node = child;
    }
    if (outcome) {
      if (node === game.moves) game.comments = [outcome.words];
      else node.data.comments = [outcome.words];
    }
    return makePgn(game);
  }
}

const draw = words => ({ result: '1/2-1/2', words });

// A game from PGN text (its first game's main line), or an error text.
export function gameFromPgn(text) {
  const [parsed] = parsePgn(text);
  if (!parsed) return { error: 'No game in that PGN.' };
  const variant = (parsed.headers.get('Variant') || '').toLowerCase();
  const chess960 = variant.includes('960') || variant.includes('fischer');
  if (variant && !chess960 && !['standard', 'chess', 'from position'].includes(variant))
    return { error: `The variant "${parsed.headers.get('Variant')}" is not played here.` };
  const start = startingPosition(parsed.headers);
  if (start.isErr) return { error: `The PGN's start position: ${start.error.message}` };
  const game = new Game(fenOf(start.value), chess960 || needsChess960(start.value));
  for (const node of parsed.moves.mainline()) {
    const pos = game.position();
    const move = parseSan(pos, node.san);
    if (!move) return { error: `Move ${pos.fullmoves}${pos.turn === 'white' ? '.' : '...'} ${node.san} is not legal.`, game };
    game.play(move);
  }
  return { game, headers: parsed.headers };
}
