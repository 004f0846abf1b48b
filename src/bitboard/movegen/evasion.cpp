// Check evasions: exactly the legal moves of a side in check, without making any move.
#include "bitboard/movegen/emit.h"

namespace quenfel::bitboard {

using namespace detail;

template <int Us> int gen_evasions(const Position& pos, Move* list) {
  using S = Side<Us>;
  constexpr int Them = S::Them;
  const SideBlock& us = side<Us>(pos);
  const SideBlock& them = side<Them>(pos);
  const int k = us.kingSquare;
  const Bitboard occ = us.all | them.all;
  const Bitboard checkers = attackers_to<Them>(pos, k, occ);
  Move* out = list;

  // King moves. The attack test runs with the king lifted off the board, so a square
  // straight behind the king on a checking slider's line counts as attacked.
  const Bitboard without_king = occ ^ SetMask[k];
  const std::uint32_t king_base = word_base(k, KING);
  for (Bitboard b = KingAttacks[k] & ~us.all; b;) {
    const int t = pop_lsb(b);
    if (!attacked_over<Them>(pos, t, without_king))
      *out++ = Move(king_base | static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(pos.board[t]) << 15);
  }
  // Double check: only the king can move. (Not in check at all is no caller's case; the
  // safe king moves are all it gets then.)
  if (more_than_one(checkers) || checkers == 0) return static_cast<int>(out - list);

  const int c = lsb(checkers);
  const Bitboard free = ~shielding_pieces(k, us.all, them.bishops | them.queens, them.rooks | them.queens, occ);

  // Captures of the checker, by the capturer's square.
  const std::uint32_t victim = static_cast<std::uint32_t>(pos.board[c]) << 15 | static_cast<std::uint32_t>(c);
  for (Bitboard b = attackers_to<Us>(pos, c, occ) & free & ~SetMask[k]; b;) {
    const int s = pop_lsb(b);
    const std::uint32_t word = word_base(s, pos.board[s] & 7) | victim;
    if ((pos.board[s] & 7) == PAWN && (SetMask[c] & S::Rank8)) out = emit_promotions(out, word);
    else *out++ = Move(word);
  }

  // En passant of a pawn that has just given check with its double step.
  const int ep = pos.epSquare;
  if (ep != NO_SQUARE && ep == c + S::Up) {
    constexpr std::uint32_t extra = static_cast<std::uint32_t>(S::CaptureCodeEP) << 15 | MOVE_SPECIAL;
    for (Bitboard b = us.pawns & free & S::pawn_from()[ep]; b;)
      *out++ = Move(word_base(pop_lsb(b), PAWN) | static_cast<std::uint32_t>(ep) | extra);
  }

  // Interpositions on the squares between king and a sliding checker, by square.
  const Bitboard pawns = us.pawns & free;
  for (Bitboard b = Between[k][c]; b;) {
    const int x = pop_lsb(b);
    Bitboard blockers = ((KnightAttacks[x] & us.knights) | (bishop_attacks(x, occ) & (us.bishops | us.queens)) |
                         (rook_attacks(x, occ) & (us.rooks | us.queens))) &
                        free;
    while (blockers) {
      const int s = pop_lsb(blockers);
      *out++ = Move(word_base(s, pos.board[s] & 7) | static_cast<std::uint32_t>(x));
    }
    if (relative_rank<Us>(x) < 2) continue;  // no pawn can push onto the first two ranks
    const int behind = x - S::Up;
    if (pawns & SetMask[behind]) {
      const std::uint32_t word = word_base(behind, PAWN) | static_cast<std::uint32_t>(x);
      if (SetMask[x] & S::Rank8) out = emit_promotions(out, word);
      else *out++ = Move(word);
    } else if (pos.board[behind] == EMPTY && (SetMask[x] & S::Rank4) && (pawns & SetMask[x - 2 * S::Up])) {
      *out++ = Move(word_base(x - 2 * S::Up, PAWN) | static_cast<std::uint32_t>(x));
    }
  }
  return static_cast<int>(out - list);
}

template int gen_evasions<WHITE>(const Position&, Move*);
template int gen_evasions<BLACK>(const Position&, Move*);

}  // namespace quenfel::bitboard
