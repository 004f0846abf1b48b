// Moves as a GUI writes them (e2e4, e7e8q), read by matching the text against the legal
// moves of the position: a text names a move exactly when the board would write that move
// the same way, so e7e8 is no promotion and e2e4q no pawn push.
#pragma once
#include <cstring>

#include "core/types.h"

namespace quenfel {

// The legal move of the side to move whose text is `text`, Move{} when none is. The
// position's derived data is rebuilt first (keys included), as a GUI's move starts afresh.
template <class Position> typename Position::Move text_to_move(Position& pos, const char* text) {
  using Move = typename Position::Move;
  recompute_position(pos);
  Move moves[MAX_MOVES];
  const int n = pos.sideToMove == WHITE ? legal_moves<WHITE>(pos, moves) : legal_moves<BLACK>(pos, moves);
  for (int i = 0; i < n; ++i) {
    char own[8];
    move_to_text(own, moves[i]);
    if (std::strcmp(own, text) == 0) return moves[i];
  }
  return Move{};
}

}  // namespace quenfel
