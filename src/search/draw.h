// Draw rules of the search (one repetition inside the rule50 window, the fifty-move rule
// with its checkmate exception) and the mate-score conversions.
#pragma once
#include "core/types.h"

namespace quenfel {

// The current position occurred 4, 6, 8, ... plies back, no further than rule50 allows.
// Distance 2 is never compared; positions of the game before the root count.
template <class Position> inline bool repetition(const Position& pos) {
  const int n = pos.rule50;
  if (n < 4) return false;
  const Key key = full_key(pos);
  const int last = n < pos.ply ? n : pos.ply;
  for (int d = 4; d <= last; d += 2)
    if (pos.keyHistory[pos.ply - d] == key) return true;
  return false;
}

// Called with rule50 at 100 or more: a draw unless the side to move (Us) is checkmated with
// rule50 at exactly 100.
template <int Us, class B> inline bool fifty_move_draw(typename B::Position& pos) {
  if (pos.rule50 > 100) return true;
  if (!attacked_by<opposite(Us)>(pos, side<Us>(pos).kingSquare)) return true;
  typename B::Move list[MAX_MOVES];
  return gen_evasions<Us>(pos, list) > 0;
}

// Both draw tests of a node: repetition below 100, the fifty-move rule from 100 on.
template <int Us, class B> inline bool draw_by_rule(typename B::Position& pos) {
  if (pos.rule50 < 100) return repetition(pos);
  return fifty_move_draw<Us, B>(pos) != 0;
}

// Mate scores are root-relative in the search and node-relative in the table.
constexpr int score_to_tt(int s, int ply) {
  return s > MATE_BOUND ? s + ply : s < -MATE_BOUND ? s - ply : s;
}
constexpr int score_from_tt(int s, int ply) {
  return s > MATE_BOUND ? s - ply : s < -MATE_BOUND ? s + ply : s;
}

// Whole moves to the mate of a score s > MATE_BOUND (go mate counts them).
constexpr int mate_moves(int s) { return (MATE + 1 - s) / 2; }

}  // namespace quenfel
