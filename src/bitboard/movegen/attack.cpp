// The gives-check test.
#include "bitboard/movegen/emit.h"

namespace quenfel::bitboard {

using namespace detail;

// Expects m not yet made. Nonzero means check, either from the destination square or by uncovering
// a slider.
template <int Us> int gives_check(Position& pos, Move m) {
  constexpr int Them = opposite(Us);
  // Played out and taken back, so the test sees the real resulting board; pos is writable for
  // this.
  if (is_unusual(m)) {
    UndoRecord undo;
    make_move<Us>(pos, undo, m);
    const int result = attacked_by<Us>(pos, side<Them>(pos).kingSquare);
    unmake_move<Us>(pos, undo, m);
    return result;
  }
  const SideBlock& us = side<Us>(pos);
  const int k = side<Them>(pos).kingSquare;
  const int from = from_sq(m), to = to_sq(m);
  // The mover still stands on from here. That hides no slider check: a slider with a clear line
  // from there would already be attacking the king.
  const Bitboard occ = occupancy(pos);
  const Bitboard king = SetMask[k];

  switch (moving_type(m)) {
    case PAWN:
      if (Side<Us>::pawn_attacks()[to] & king) return 1;
      break;
    case KNIGHT:
      if (KnightAttacks[to] & king) return 1;
      break;
    case BISHOP:
      if (bishop_attacks(to, occ) & king) return 1;
      break;
    case ROOK:
      if (rook_attacks(to, occ) & king) return 1;
      break;
    case QUEEN:
      if (queen_attacks(to, occ) & king) return 1;
      break;
    default:
      break;
  }

  // Discovered check: the piece leaves a line between the king and an own slider.
  const int d = Direction64[from][k];
  // No shared line, or the piece stays on it and still shields, as a pawn going e4-e5 before a
  // king on e8.
  if (d == 0 || d == Direction64[to][k]) return 0;
  Bitboard attacks, sliders;
  if (d == 1 || d == -1 || d == 8 || d == -8) {
    attacks = rook_attacks(from, occ);
    sliders = us.rooks | us.queens;
  } else {
    attacks = bishop_attacks(from, occ);
    sliders = us.bishops | us.queens;
  }
  if (!(attacks & king)) return 0;
  // The slider must stand on the far side of from: rook e1, knight e4, king e8 counts, a rook on
  // a4 does not.
  for (Bitboard b = attacks & sliders; b;)
    if (Direction64[pop_lsb(b)][from] == d) return 1;
  return 0;
}

template int gives_check<WHITE>(Position&, Move);
template int gives_check<BLACK>(Position&, Move);

}  // namespace quenfel::bitboard
