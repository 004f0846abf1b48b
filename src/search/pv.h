// The principal variation read back from the transposition table.
#pragma once
#include "search/context.h"
#include "search/tt.h"

namespace quenfel {

constexpr int MAX_PV = 16;

// list[index] = move, then the table's move of each following position while the side to
// move can play it (pseudo-legally), at most 16 moves in all. Returns the length; the
// position is restored.
template <int Us, class B>
int pv_from_tt(const TransTable& tt, int index, typename B::Move move, typename B::Position& pos,
               typename B::Move* list) {
  using Move = typename B::Move;
  constexpr int Them = opposite(Us);
  list[index] = move;
  typename B::UndoRecord undo;
  make_move<Us>(pos, undo, move);
  const Move next = tt_move_from_bits<Move>(tt.probe_move(full_key(pos)));
  int length = index + 1;
  if (next != Move{} && move_generated<Them>(pos, next) && index < MAX_PV - 1)
    length = pv_from_tt<Them, B>(tt, index + 1, next, pos, list);
  unmake_move<Us>(pos, undo, move);
  return length;
}

// The variation from a root move on the context's position, for either side to move.
// No move gives the one-move line of move 0 without touching the position.
template <class B> int root_pv(SearchContext<B>& ctx, typename B::Move move, typename B::Move* list) {
  if (move == typename B::Move{} || ctx.shared == nullptr || ctx.shared->tt == nullptr) {
    list[0] = move;
    return 1;
  }
  return with_colour(ctx.pos.sideToMove,
                     [&]<int Us> { return pv_from_tt<Us, B>(*ctx.shared->tt, 0, move, ctx.pos, list); });
}

}  // namespace quenfel
