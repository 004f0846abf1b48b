// Passed pawns against a lone king: the square rule and the escort test.
#include "mailbox/board/geometry.h"
#include "mailbox/eval/evaluate.h"

namespace quenfel::mailbox {

template <int Us> bool passer_unstoppable(const Position& pos, int s) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 16 : -16;
  // An own piece on the way stops the pawn itself.
  for (int t = s + Up; pos.board[t] != OFFBOARD; t += Up)
    if (colour_of(pos.board[t]) == Us) return false;
  // From the home rank the double step counts as one move.
  const int from = relative_rank<Us>(s) == 1 ? s + Up : s;
  int promotion;
  if constexpr (Us == WHITE) promotion = PromotionSquareWhite[from];
  else promotion = PromotionSquareBlack[from];
  const int moves = KingDistance[from - promotion] + (pos.sideToMove == Them ? 1 : 0);
  return KingDistance[side<Them>(pos).kingSquare - promotion] > moves;
}

template <int Us> bool escort_ok(const Position& pos, int file) {
  const int king_file = side<Us>(pos).kingSquare & 15;
  return king_file == file && (file == 4 || file == 11) ? 0 : 1;
}

template bool passer_unstoppable<WHITE>(const Position&, int);
template bool passer_unstoppable<BLACK>(const Position&, int);
template bool escort_ok<WHITE>(const Position&, int);
template bool escort_ok<BLACK>(const Position&, int);

}  // namespace quenfel::mailbox
