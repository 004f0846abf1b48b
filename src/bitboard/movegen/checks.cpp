// Quiet moves that give check: direct checks by aiming at the enemy king, discovered
// checks by the pieces that shield the king from an own slider. Queens are never
// treated as discoverers.
#include "bitboard/movegen/emit.h"

namespace quenfel::bitboard {

using namespace detail;

template <int Us> int gen_quiet_checks(Position& pos, Move* list) {
  using S = Side<Us>;
  constexpr int Them = S::Them;
  const SideBlock& us = side<Us>(pos);
  const int k = side<Them>(pos).kingSquare;
  const int K = us.kingSquare;
  const Bitboard occ = occupancy(pos), empty = ~occ;
  const Bitboard disc = shielding_pieces(k, us.all, us.bishops | us.queens, us.rooks | us.queens, occ);
  Move* out = list;

  if (disc & SetMask[K]) {
    const int line = Direction64[K][k];
    const std::uint32_t base = word_base(K, KING);
    for (Bitboard b = KingAttacks[K] & empty; b;) {
      const int t = pop_lsb(b);
      if (Direction64[t][k] != line) *out++ = Move(base | static_cast<std::uint32_t>(t));
    }
  }

  const Bitboard diagonal_from_king = bishop_attacks(k, occ);
  const Bitboard straight_from_king = rook_attacks(k, occ);
  for (Bitboard b = us.queens; b;) {
    const int s = pop_lsb(b);
    out = emit_quiets(out, word_base(s, QUEEN),
                      queen_attacks(s, occ) & (diagonal_from_king | straight_from_king) & empty);
  }
  for (Bitboard b = us.rooks; b;) {
    const int s = pop_lsb(b);
    Bitboard targets = rook_attacks(s, occ) & empty;
    if (!(disc & SetMask[s])) targets &= straight_from_king;
    out = emit_quiets(out, word_base(s, ROOK), targets);
  }
  constexpr Bitboard DARK = 0xAA55AA55AA55AA55ull;  // a1, c1, ... (bit set = dark square)
  const Bitboard king_colour = (DARK & SetMask[k]) ? DARK : ~DARK;
  for (Bitboard b = us.bishops; b;) {
    const int s = pop_lsb(b);
    if (disc & SetMask[s]) {
      out = emit_quiets(out, word_base(s, BISHOP), bishop_attacks(s, occ) & empty);
    } else if (king_colour & SetMask[s]) {
      out = emit_quiets(out, word_base(s, BISHOP), bishop_attacks(s, occ) & diagonal_from_king & empty);
    }
  }
  for (Bitboard b = us.knights; b;) {
    const int s = pop_lsb(b);
    Bitboard targets = KnightAttacks[s] & empty;
    if (!(disc & SetMask[s])) targets &= KnightAttacks[k];
    out = emit_quiets(out, word_base(s, KNIGHT), targets);
  }

  // Pawn pushes: a discovering pawn when it leaves the line, any other when the pushed
  // pawn attacks the king.
  const Bitboard single = shift_by<S::Up>(us.pawns & ~S::Rank7) & empty;
  const Bitboard* const attacks = S::pawn_attacks();
  for (Bitboard b = single; b;) {
    const int t = pop_lsb(b);
    const int f = t - S::Up;
    if ((disc & SetMask[f]) ? Direction64[t][k] != Direction64[f][k] : (attacks[t] & SetMask[k]) != 0)
      *out++ = Move(word_base(f, PAWN) | static_cast<std::uint32_t>(t));
  }
  for (Bitboard b = shift_by<S::Up>(single & S::Rank3) & empty; b;) {
    const int t = pop_lsb(b);
    const int f = t - 2 * S::Up;
    if ((disc & SetMask[f]) ? Direction64[t][k] != Direction64[f][k] : (attacks[t] & SetMask[k]) != 0)
      *out++ = Move(word_base(f, PAWN) | static_cast<std::uint32_t>(t));
  }

  // Castling, kept when the rook (or king) checks once it is made.
  Move castles[2];
  const int n = static_cast<int>(emit_castling<Us>(castles, pos, occ) - castles);
  for (int i = 0; i < n; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, castles[i]);
    const bool check = attacked_by<Us>(pos, k) != 0;
    unmake_move<Us>(pos, undo, castles[i]);
    if (check) *out++ = castles[i];
  }
  return static_cast<int>(out - list);
}

template int gen_quiet_checks<WHITE>(Position&, Move*);
template int gen_quiet_checks<BLACK>(Position&, Move*);

}  // namespace quenfel::bitboard
