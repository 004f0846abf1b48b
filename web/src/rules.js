// The game's rules and notation come from chessops; this file joins them to what the page and
// the engine need: engine move text, SAN lines, Chess960 start positions, results in words and
// PGN.
import { Chess, castlingSide, normalizeMove } from 'chessops/chess';
import { parseFen, makeFen, INITIAL_FEN } from 'chessops/fen';
import { makeSanAndPlay, parseSan } from 'chessops/san';
import { parseUci, makeUci, makeSquare, opposite } from 'chessops/util';
import { defaultGame, ChildNode, makeComment, makePgn, parseComment, parsePgn, startingPosition } from 'chessops/pgn';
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

// The moves of the engine's line as far as they are legal: [{ number, san, text }], the
// number before White's moves and before the first move ("12...") when it is Black's.
export function sanMoves(pos, texts, chess960) {
  const p = pos.clone();
  const moves = [];
  for (const text of texts) {
    const move = moveFromEngineText(p, text, chess960);
    if (!move) break;
    const number = p.turn === 'white' ? `${p.fullmoves}.` : moves.length ? '' : `${p.fullmoves}...`;
    moves.push({ number, san: makeSanAndPlay(p, move), text });
  }
  return moves;
}

// The engine's line in SAN with move numbers, as far as its moves are legal.
export const sanLine = (pos, texts, chess960) =>
  sanMoves(pos, texts, chess960).flatMap(({ number, san }) => (number ? [number, san] : [san])).join(' ');

export const isPromotion = (pos, move) =>
  pos.board.get(move.from)?.role === 'pawn' && (move.to >> 3 === 7 || move.to >> 3 === 0);

// Numeric Annotation Glyphs as the move list shows them: the move's quality, then the
// position's.
export const NAG_TEXT = {
  1: '!', 2: '?', 3: '!!', 4: '??', 5: '!?', 6: '?!', 7: '□', 10: '=', 13: '∞', 14: '⩲', 15: '⩱',
  16: '±', 17: '∓', 18: '+−', 19: '−+', 22: '⨀', 23: '⨀', 32: '⟳', 33: '⟳', 36: '→', 37: '→',
  40: '↑', 41: '↑', 132: '⇆', 133: '⇆', 140: '∆', 146: 'N',
};
// The glyphs that judge the move itself (a review's mark takes their place).
export const isMoveNag = nag => nag >= 1 && nag <= 6;

let nextId = 1;
const moveKey = move => makeUci(move);

// A game: a start position and a tree of the moves played from it. Each node is a position
// reached by a move: { id, parent, children, move, san, text (the engine's move text), pos
// (after the move), ply (moves from the start), comments, startingComments, nags, eval }.
// The first child of a node is the main line from there, the others its variations; the
// root is the start position.
export class Game {
  constructor(startFen = INITIAL_FEN, chess960 = false) {
    const { pos, error } = positionFromFen(startFen);
    if (error) throw new Error(error);
    this.start = pos;
    this.startFen = fenOf(pos);
    this.chess960 = chess960;
    this.comments = []; // before the first move
    this.root = this.node(null, { pos, ply: 0 });
    this.byId = new Map([[this.root.id, this.root]]);
  }

  node(parent, fields) {
    return { id: nextId++, parent, children: [], comments: [], startingComments: [], nags: [], ...fields };
  }

  // The main line's nodes after the start (or after `from`).
  mainline(from = this.root) {
    const nodes = [];
    for (let n = from.children[0]; n; n = n.children[0]) nodes.push(n);
    return nodes;
  }

  get moves() {
    return this.mainline();
  }

  get length() {
    let count = 0;
    for (let n = this.root.children[0]; n; n = n.children[0]) count++;
    return count;
  }

  // The last node of the line that goes on from `node` by first children.
  end(node = this.root) {
    while (node.children[0]) node = node.children[0];
    return node;
  }

  // The node `ply` moves into the main line (the root at 0).
  nodeAt(ply) {
    let node = this.root;
    for (let i = 0; i < ply && node.children[0]; i++) node = node.children[0];
    return node;
  }

  at(where) {
    return where === undefined ? this.end() : typeof where === 'number' ? this.nodeAt(where) : where;
  }

  // The position at a node, or `ply` moves into the main line, or at its end.
  position(where) {
    return this.at(where).pos.clone();
  }

  // The nodes from the first move to `node`.
  path(node) {
    const nodes = [];
    for (let n = node; n.parent; n = n.parent) nodes.push(n);
    return nodes.reverse();
  }

  contains(node) {
    return this.byId.get(node?.id) === node;
  }

  isMainline(node) {
    for (let n = node; n.parent; n = n.parent) if (n.parent.children[0] !== n) return false;
    return true;
  }

  // Plays a legal move from `from` (the main line's end by default): the child that has that
  // move already, or a new one, which is the main line if `from` had none and a variation
  // after the others if it had.
  play(move, from = this.end()) {
    const key = moveKey(move);
    const known = from.children.find(c => moveKey(c.move) === key);
    if (known) return known;
    const pos = from.pos.clone();
    const text = engineMoveText(pos, move, this.chess960);
    const san = makeSanAndPlay(pos, move);
    const node = this.node(from, { move, san, text, pos, ply: from.ply + 1 });
    from.children.push(node);
    this.byId.set(node.id, node);
    return node;
  }

  // Drops the last `plies` moves of the main line.
  takeBack(plies) {
    const node = this.nodeAt(Math.max(0, this.length - plies));
    this.forget(node.children);
    node.children = [];
  }

  forget(nodes) {
    const stack = [...nodes];
    while (stack.length) {
      const n = stack.pop();
      this.byId.delete(n.id);
      stack.push(...n.children);
    }
  }

  // Deletes `node` and what follows it; returns its parent.
  remove(node) {
    const parent = node.parent;
    if (!parent) return node;
    parent.children = parent.children.filter(c => c !== node);
    this.forget([node]);
    return parent;
  }

  // The variation that holds `node` one step nearer the main line: it takes the place of the
  // line it branched from (whose first move becomes its variation).
  promote(node) {
    for (let n = node; n.parent; n = n.parent) {
      const siblings = n.parent.children;
      const i = siblings.indexOf(n);
      if (i > 0) {
        siblings.splice(i, 1);
        siblings.unshift(n);
        return true;
      }
    }
    return false;
  }

  // The line through `node` made the main line.
  makeMainline(node) {
    while (this.promote(node));
  }

  // The moves of the engine's line from `from`, as nodes of the tree (existing ones where
  // the tree has them); returns the last node, or `from` when the first move is not legal.
  playLine(texts, from) {
    let node = from;
    for (const text of texts) {
      const move = moveFromEngineText(node.pos, text, this.chess960);
      if (!move) break;
      node = this.play(move, node);
    }
    return node;
  }

  // With or without Chess960 rules for the engine's text of castling moves.
  setChess960(chess960) {
    this.chess960 = chess960;
    const stack = [...this.root.children];
    while (stack.length) {
      const n = stack.pop();
      n.text = engineMoveText(n.parent.pos, n.move, chess960);
      stack.push(...n.children);
    }
  }

  // The engine's `position` command for the position at a node (the main line's end by
  // default, or `ply` moves into it).
  positionCommand(where) {
    const moves = this.path(this.at(where)).map(m => m.text);
    return `position fen ${this.startFen}${moves.length ? ` moves ${moves.join(' ')}` : ''}`;
  }

  // The end of the game by the board at a node (or ply), or null while it goes on:
  // { result: '1-0' | '0-1' | '1/2-1/2', words }.
  outcome(where) {
    const node = this.at(where);
    const pos = node.pos;
    if (pos.isCheckmate()) {
      const winner = opposite(pos.turn);
      return { result: winner === 'white' ? '1-0' : '0-1', words: `${COLOR_NAME[winner]} wins by checkmate.` };
    }
    if (pos.isStalemate()) return draw('Draw by stalemate.');
    if (pos.isInsufficientMaterial()) return draw('Draw by insufficient material.');
    const key = repetitionKey(pos);
    let seen = 0;
    let n = node;
    for (let back = 0; n && back <= pos.halfmoves; back++, n = n.parent) if (repetitionKey(n.pos) === key) seen++;
    if (seen >= 3) return draw('Draw by threefold repetition.');
    if (pos.halfmoves >= 100) return draw('Draw by the fifty-move rule.');
    return null;
  }

  // The game as PGN, with its variations, comments and glyphs. A node's `eval` (from White's
  // side: { cp } or { mate }, and `depth`) is written as a `[%eval ...]` comment, and its
  // `mark` ({ nag, text, line: engine moves from the position before it }) as its glyph, a
  // comment and the better line as a variation.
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
    game.comments = [...this.comments];
    const stack = [[this.root, game.moves]];
    while (stack.length) {
      const [from, to] = stack.pop();
      for (const child of from.children) {
        const copy = new ChildNode(pgnData(child));
        to.children.push(copy);
        stack.push([child, copy]);
        const better = this.betterLine(from, child.mark?.line);
        if (better) to.children.push(better);
      }
    }
    if (outcome?.words) {
      const last = [...game.moves.mainlineNodes()].at(-1);
      if (!last) game.comments.push(outcome.words);
      else last.data.comments = [...(last.data.comments || []), outcome.words];
    }
    return makePgn(game);
  }

  // A marked move's better line as a PGN variation, unless the tree has its first move.
  betterLine(from, line) {
    const first = line?.length && moveFromEngineText(from.pos, line[0], this.chess960);
    if (!first || from.children.some(c => moveKey(c.move) === moveKey(first))) return null;
    const pos = from.pos.clone();
    let head = null;
    let tail = null;
    for (const text of line) {
      const move = moveFromEngineText(pos, text, this.chess960);
      if (!move) break;
      const node = new ChildNode({ san: makeSanAndPlay(pos, move) });
      if (tail) tail.children.push(node);
      else head = node;
      tail = node;
    }
    return head;
  }
}

// A node's PGN data: its SAN, glyphs and comments, with its mark and evaluation. The
// comments go into one (some readers take no more than one after a move), the mark's words
// first and the evaluation after the text, as `[%eval 0.35,12]` or `[%eval #-3]`.
function pgnData(node) {
  const nags = node.mark ? [node.mark.nag, ...node.nags.filter(n => !isMoveNag(n))] : [...node.nags];
  const evaluation = node.eval && !node.eval.result && ('mate' in node.eval
    ? { mate: node.eval.mate, depth: node.eval.depth }
    : { pawns: node.eval.cp / 100, depth: node.eval.depth });
  const text = [node.mark?.text, ...node.comments].filter(Boolean).join(' ');
  const data = { san: node.san };
  if (nags.length) data.nags = nags;
  if (text || evaluation) data.comments = [makeComment({ text: text || undefined, evaluation })];
  if (node.startingComments.length) data.startingComments = [...node.startingComments];
  return data;
}

const draw = words => ({ result: '1/2-1/2', words });

// A game from PGN text (its first game, with its variations, comments and glyphs; an
// `[%eval ...]` comment becomes the node's `eval`), or an error text. A move that is not
// legal ends its line: the error names the first such move of the main line (or of a
// variation when the main line has none), and the game read up to it comes with it.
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
  game.comments = [...(parsed.comments || [])];
  let mainError = null;
  let sideError = null;
  const stack = [[parsed.moves, game.root, true]];
  while (stack.length) {
    const [from, to, main] = stack.pop();
    from.children.forEach((child, i) => {
      const pos = to.pos;
      const move = parseSan(pos, child.data.san);
      if (!move) {
        const fault = `Move ${pos.fullmoves}${pos.turn === 'white' ? '.' : '...'} ${child.data.san} is not legal.`;
        if (main && i === 0) mainError ??= fault;
        else sideError ??= fault;
        return;
      }
      const node = game.play(move, to);
      readPgnData(node, child.data);
      stack.push([child, node, main && i === 0]);
    });
  }
  const error = mainError || sideError;
  return error ? { error, game, headers: parsed.headers } : { game, headers: parsed.headers };
}

function readPgnData(node, data) {
  node.nags = [...(data.nags || [])];
  node.startingComments = [...(data.startingComments || [])];
  node.comments = [];
  for (const text of data.comments || []) {
    const comment = parseComment(text);
    if (comment.evaluation) {
      const { pawns, mate, depth } = comment.evaluation;
      node.eval = mate !== undefined ? { mate } : { cp: Math.round(pawns * 100) };
      if (depth) node.eval.depth = depth;
      const rest = makeComment({ ...comment, evaluation: undefined, text: comment.text || undefined });
      if (rest) node.comments.push(rest);
    } else node.comments.push(text);
  }
}
