// A game's review: each move measured by how much it lowered the mover's expected score,
// from the engine's win/draw/loss chances (UCI_ShowWDL) before and after it.
//
// An evaluation here is from White's side: { cp } or { mate } (plus: White mates, minus:
// Black does), or { result } where the game has ended on the board; with `wdl` [win, draw,
// loss] per mille for White where the engine gave it, and `depth`.

// The least loss of expected score (0 to 1) that makes each mark. With all the pieces on the
// board and the game level, the engine's chances put them near half a pawn, a pawn, and a
// pawn and three quarters: 50, 100 and 175 centipawns.
export const THRESHOLDS = { inaccuracy: 0.08, mistake: 0.15, blunder: 0.25 };

export const MARKS = {
  blunder: { nag: 4, glyph: '??', name: 'Blunder' },
  mistake: { nag: 2, glyph: '?', name: 'Mistake' },
  inaccuracy: { nag: 6, glyph: '?!', name: 'Inaccuracy' },
};

export function markOf(loss) {
  if (loss >= THRESHOLDS.blunder) return 'blunder';
  if (loss >= THRESHOLDS.mistake) return 'mistake';
  if (loss >= THRESHOLDS.inaccuracy) return 'inaccuracy';
  return null;
}

// The evaluation of the engine's `info` line for the side to move `turn`, from White's side.
export function evalFromInfo(info, turn) {
  const sign = turn === 'white' ? 1 : -1;
  const ev = 'mate' in info.score ? { mate: info.score.mate * sign } : { cp: info.score.cp * sign };
  if (info.wdl) ev.wdl = turn === 'white' ? [...info.wdl] : [...info.wdl].reverse();
  if (info.depth) ev.depth = info.depth;
  return ev;
}

// The evaluation of a position where the game has ended (a mate or a draw on the board).
export function evalOfOutcome(outcome) {
  const wdl = { '1-0': [1000, 0, 0], '0-1': [0, 0, 1000] }[outcome.result] || [0, 1000, 0];
  return { result: outcome.result, wdl };
}

// White's expected score (0 to 1): from the chances where the engine gave them, else from the
// score by the logistic curve the sites use for centipawns without a model.
export function whiteShare(ev) {
  if (!ev) return null;
  if (ev.wdl) return (ev.wdl[0] + ev.wdl[1] / 2) / 1000;
  if ('mate' in ev) return ev.mate > 0 ? 1 : 0;
  return 1 / (1 + Math.exp(-0.00368208 * ev.cp));
}

export const shareFor = (ev, color) => {
  const share = whiteShare(ev);
  return share === null ? null : color === 'white' ? share : 1 - share;
};

// The score as the page writes it, from White's side: +0.35, −1.20, #3, #-2, and the result
// where the game has ended.
export function evalText(ev) {
  if (ev.result) return ev.result === '1/2-1/2' ? '½-½' : ev.result;
  if ('mate' in ev) return ev.mate > 0 ? `#${ev.mate}` : `#-${-ev.mate}`;
  const cp = ev.cp;
  return `${cp > 0 ? '+' : cp < 0 ? '−' : ''}${(Math.abs(cp) / 100).toFixed(2)}`;
}

// A move's accuracy (0 to 100) from its loss of expected score: the curve lichess publishes
// for its accuracy, over the loss in per cent.
export function moveAccuracy(loss) {
  const a = 103.1668 * Math.exp(-0.04354 * loss * 100) - 3.1669;
  return Math.max(0, Math.min(100, a));
}

// Marks the moves of a line. `positions` holds, for the start and after each move,
// { ev, turn (side to move), best (the engine's first move there, or null) }; `moves`, for
// each move, { text (the engine's text), ev }: `ev` is the played move's own evaluation from
// the position before it, searched as deep as the best move was there, where the review
// made one (a move other than the engine's best); without it, the evaluation of the position
// after the move stands for it. Returns, for each move, { loss, mark, after } (`after`: the
// evaluation the loss was measured to) and, for each side, { moves, accuracy, inaccuracy,
// mistake, blunder }.
export function judge(positions, moves) {
  const sides = {
    white: { moves: 0, accuracy: null, inaccuracy: 0, mistake: 0, blunder: 0, sum: 0 },
    black: { moves: 0, accuracy: null, inaccuracy: 0, mistake: 0, blunder: 0, sum: 0 },
  };
  const judged = moves.map(({ text, ev }, i) => {
    const before = positions[i];
    const after = ev || positions[i + 1]?.ev;
    if (!before?.ev || !after) return { loss: null, mark: null, after: null };
    const mover = before.turn;
    // The engine's own choice loses nothing.
    const loss = text === before.best ? 0 : Math.max(0, shareFor(before.ev, mover) - shareFor(after, mover));
    const mark = markOf(loss);
    const side = sides[mover];
    side.moves++;
    side.sum += moveAccuracy(loss);
    if (mark) side[mark]++;
    return { loss, mark, after };
  });
  for (const side of Object.values(sides)) {
    side.accuracy = side.moves ? side.sum / side.moves : null;
    delete side.sum;
  }
  return { moves: judged, sides };
}
