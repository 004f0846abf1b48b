// Moves as a GUI writes them (e2e4, e7e8q), read by matching the text against the legal
// moves of the position: a text names a move exactly when the board would write that move
// the same way, so e7e8 is no promotion and e2e4q no pawn push. In Chess960 a castling is
// written as the king taking its own rook (e1h1); the king's own move (e1g1) names it too
// when no legal move is written so (a king step f1g1 is that step, never a castling) and
// the king does move (g1g1 is nothing). A promotion letter may be written in upper case
// (e7e8Q), as some GUIs and scripts write it.
#pragma once
#include <cstring>

#include "core/types.h"

namespace quenfel {

// The legal move of the side to move whose text is `text`, Move{} when none is. The
// position's derived data is rebuilt first (keys included), as a GUI's move starts afresh.
template <class Position>
typename Position::Move text_to_move(Position& pos, const char* given, bool chess960 = false) {
  using Move = typename Position::Move;
  char lowered[6] = {};
  if (std::strlen(given) == 5 && std::strchr("QRBN", given[4]) != nullptr) {
    std::memcpy(lowered, given, 4);
    lowered[4] = static_cast<char>(given[4] - 'A' + 'a');
  }
  const char* text = lowered[0] != '\0' ? lowered : given;
  recompute_position(pos);
  Move moves[MAX_MOVES];
  const int n = with_colour(pos.sideToMove, [&]<int Us> { return legal_moves<Us>(pos, moves); });
  for (int i = 0; i < n; ++i) {
    char own[8];
    move_to_text(own, moves[i], chess960);
    if (std::strcmp(own, text) == 0) return moves[i];
  }
  if (chess960) {  // the king's move of a castling (an ordinary king move reads alike both ways)
    for (int i = 0; i < n; ++i) {
      char own[8];
      move_to_text(own, moves[i], false);
      const bool moves_king = moving_type(moves[i]) == KING && from_sq(moves[i]) != to_sq(moves[i]);
      if (moves_king && std::strcmp(own, text) == 0) return moves[i];
    }
  }
  return Move{};
}

}  // namespace quenfel
