// Perft written once over a board's traits B (B::Position, B::Move, B::UndoRecord; the
// board's functions by argument-dependent lookup), two ways: through the legal list, and
// the way the search meets moves (evasions in check, else captures and quiet moves with the
// picker's legality test). Header only.
#pragma once
#include <cstdint>

#include "core/types.h"

namespace quenfel::testing {

template <class B, int Us> std::uint64_t board_perft(typename B::Position& pos, int depth, bool staged) {
  using Move = typename B::Move;
  Move list[MAX_MOVES];
  int n = 0;
  if (!staged) {
    n = legal_moves<Us>(pos, list);
  } else if (in_check<Us>(pos)) {
    n = gen_evasions<Us>(pos, list);
  } else {
    Move pseudo[MAX_MOVES];
    int all = gen_captures<Us>(pos, pseudo);
    all += gen_quiets<Us>(pos, pseudo + all);
    for (int i = 0; i < all; ++i)
      if (pseudo_legal_is_legal<Us>(pos, pseudo[i])) list[n++] = pseudo[i];
  }
  if (depth <= 1) return depth == 1 ? static_cast<std::uint64_t>(n) : 1;
  std::uint64_t nodes = 0;
  for (int i = 0; i < n; ++i) {
    typename B::UndoRecord undo;
    make_move<Us>(pos, undo, list[i]);
    nodes += board_perft<B, opposite(Us)>(pos, depth - 1, staged);
    unmake_move<Us>(pos, undo, list[i]);
  }
  return nodes;
}

template <class B> std::uint64_t board_perft(typename B::Position& pos, int depth, bool staged) {
  return pos.sideToMove == WHITE ? board_perft<B, WHITE>(pos, depth, staged) : board_perft<B, BLACK>(pos, depth, staged);
}

}  // namespace quenfel::testing
