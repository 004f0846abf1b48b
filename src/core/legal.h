// The legal moves of the side to move as both boards list them: every generated move that
// does not leave the mover's king attacked, found by making it, over each board's gen_all,
// make_move, unmake_move and attacked_by. Not on the search's hot path (the root, move text,
// perft's legal list); the search's own picker tests legality move by move.
#pragma once
#include "core/types.h"

namespace quenfel::legal {

template <int Us, class UndoRecord, class Position> int legal_moves(Position& pos, typename Position::Move* list) {
  constexpr int Them = opposite(Us);
  typename Position::Move all[MAX_MOVES];
  const int n = gen_all<Us>(pos, all);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, all[i]);
    if (!attacked_by<Them>(pos, side<Us>(pos).kingSquare)) list[count++] = all[i];
    unmake_move<Us>(pos, undo, all[i]);
  }
  return count;
}

}  // namespace quenfel::legal
