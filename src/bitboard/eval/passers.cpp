// Passed pawns against a lone king: the square rule and the escort test.
#include "bitboard/eval/evaluate.h"

namespace quenfel::bitboard {

template <int Us> bool passer_unstoppable(const Position& pos, int s) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 8 : -8;
  // An own piece on the way stops the pawn itself.
  const Bitboard path = Us == WHITE ? RayNorth[s] : RaySouth[s];
  if (path & side<Us>(pos).all) return false;
  // From the home rank the double step counts as one move.
  const int from = relative_rank<Us>(s) == 1 ? s + Up : s;
  const int promotion = Us == WHITE ? make_square(file_of(from), 7) : file_of(from);
  const int moves = KingDistance64[from][promotion] + (pos.sideToMove == Them ? 1 : 0);
  return KingDistance64[side<Them>(pos).kingSquare][promotion] > moves;
}

template <int Us> bool escort_ok(const Position& pos, int file) {
  const int king_file = file_of(side<Us>(pos).kingSquare);
  return king_file == file && (file == 0 || file == 7) ? 0 : 1;
}

template bool passer_unstoppable<WHITE>(const Position&, int);
template bool passer_unstoppable<BLACK>(const Position&, int);
template bool escort_ok<WHITE>(const Position&, int);
template bool escort_ok<BLACK>(const Position&, int);

}  // namespace quenfel::bitboard
