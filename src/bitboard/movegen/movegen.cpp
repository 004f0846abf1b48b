// Pseudo-legal generators and the legal list. Pieces and targets ascending by square;
// king, queens, rooks, bishops, knights, then pawns by kind of move.
#include "bitboard/movegen/movegen.h"

#include "bitboard/movegen/emit.h"
#include "core/legal.h"

namespace quenfel::bitboard {

using namespace detail;

// Builds move lists for one side: king and piece moves come from attack sets masked by enemy or
// empty squares, pawn moves from shifting the whole pawn set at once. The captures and quiets
// generators split the full generator's moves between them. Each generator advances one out
// pointer through the caller's list and returns the distance covered, with no bounds check of its
// own. A linear search over an int list stands beside them.
bool list_contains(int count, int value, const int* list) {
  for (int i = 0; i < count; ++i)
    if (list[i] == value) return true;
  return false;
}

namespace {

enum class Kind { Captures, Quiets, All };

// King and piece moves. For All, each piece gives its captures, then its quiet moves.
template <Kind K>
inline Move* piece_moves(Move* out, const Position& pos, const SideBlock& us, Bitboard enemy, Bitboard empty,
                         Bitboard occ) {
  // The attack sets may include squares held by own pieces; masking with enemy or empty removes
  // them. The lambda advances out by reference, so successive calls append.
  auto emit = [&](std::uint32_t base, Bitboard attacks) {
    if constexpr (K != Kind::Quiets) out = emit_captures(out, pos, base, attacks & enemy);
    if constexpr (K != Kind::Captures) out = emit_quiets(out, base, attacks & empty);
  };
  emit(word_base(us.kingSquare, KING), KingAttacks[us.kingSquare]);
  for (Bitboard b = us.queens; b;) {
    const int s = pop_lsb(b);
    emit(word_base(s, QUEEN), queen_attacks(s, occ));
  }
  for (Bitboard b = us.rooks; b;) {
    const int s = pop_lsb(b);
    emit(word_base(s, ROOK), rook_attacks(s, occ));
  }
  for (Bitboard b = us.bishops; b;) {
    const int s = pop_lsb(b);
    emit(word_base(s, BISHOP), bishop_attacks(s, occ));
  }
  for (Bitboard b = us.knights; b;) {
    const int s = pop_lsb(b);
    emit(word_base(s, KNIGHT), KnightAttacks[s]);
  }
  return out;
}

template <int Us> inline Move* pawn_captures(Move* out, const Position& pos, Bitboard pawns, Bitboard enemy) {
  using S = Side<Us>;
  // File a is masked off before the westward shift, since an a-file pawn would otherwise wrap
  // round to the h-file; file h likewise for the eastward one.
  out = emit_pawn_moves<Us, S::UpWest, true>(out, pos, shift_by<S::UpWest>(pawns & ~FILE_A_BB) & enemy);
  out = emit_pawn_moves<Us, S::UpEast, true>(out, pos, shift_by<S::UpEast>(pawns & ~FILE_H_BB) & enemy);
  return out;
}

template <int Us> inline Move* en_passant(Move* out, const Position& pos, Bitboard pawns) {
  using S = Side<Us>;
  const int ep = pos.epSquare;
  // Must come before the lookup below, which uses ep as a table index.
  if (ep == NO_SQUARE) return out;
  // The en-passant target square is empty, so the captured code cannot be read from the board
  // there and is a constant of the side.
  constexpr std::uint32_t extra = static_cast<std::uint32_t>(S::CaptureCodeEP) << 15 | MOVE_SPECIAL;
  for (Bitboard b = pawns & S::pawn_from()[ep]; b;)
    *out++ = Move(word_base(pop_lsb(b), PAWN) | static_cast<std::uint32_t>(ep) | extra);
  return out;
}

}  // namespace

template <int Us> int gen_all(const Position& pos, Move* list) {
  using S = Side<Us>;
  const SideBlock& us = side<Us>(pos);
  const Bitboard enemy = side<S::Them>(pos).all;
  const Bitboard occ = us.all | enemy, empty = ~occ;
  Move* out = piece_moves<Kind::All>(list, pos, us, enemy, empty, occ);
  const Bitboard single = shift_by<S::Up>(us.pawns) & empty;
  out = emit_pawn_moves<Us, S::Up, false>(out, pos, single);
  // Only pawns whose first step was free are in single, so a blocked e3 also stops e2-e4. Rank3 is
  // relative to the side: for Black it is the sixth rank.
  out = emit_pawn_moves<Us, 2 * S::Up, false>(out, pos, shift_by<S::Up>(single & S::Rank3) & empty);
  out = pawn_captures<Us>(out, pos, us.pawns, enemy);
  out = en_passant<Us>(out, pos, us.pawns);
  out = emit_castling<Us>(out, pos, occ);
  return static_cast<int>(out - list);
}

template <int Us> int gen_captures(const Position& pos, Move* list) {
  using S = Side<Us>;
  const SideBlock& us = side<Us>(pos);
  const Bitboard enemy = side<S::Them>(pos).all;
  const Bitboard occ = us.all | enemy, empty = ~occ;
  Move* out = piece_moves<Kind::Captures>(list, pos, us, enemy, empty, occ);
  // Pushes from the seventh rank are promotions, so they are listed with the captures; gen_quiets
  // masks out the same pawns.
  out = emit_pawn_moves<Us, S::Up, false>(out, pos, shift_by<S::Up>(us.pawns & S::Rank7) & empty);
  out = pawn_captures<Us>(out, pos, us.pawns, enemy);
  out = en_passant<Us>(out, pos, us.pawns);
  return static_cast<int>(out - list);
}

template <int Us> int gen_quiets(const Position& pos, Move* list) {
  using S = Side<Us>;
  const SideBlock& us = side<Us>(pos);
  const Bitboard enemy = side<S::Them>(pos).all;
  const Bitboard occ = us.all | enemy, empty = ~occ;
  Move* out = piece_moves<Kind::Quiets>(list, pos, us, enemy, empty, occ);
  const Bitboard single = shift_by<S::Up>(us.pawns & ~S::Rank7) & empty;
  for (Bitboard b = single; b;) {
    // The origin is recovered from the target by stepping back.
    const int t = pop_lsb(b);
    *out++ = Move(word_base(t - S::Up, PAWN) | static_cast<std::uint32_t>(t));
  }
  for (Bitboard b = shift_by<S::Up>(single & S::Rank3) & empty; b;) {
    const int t = pop_lsb(b);
    *out++ = Move(word_base(t - 2 * S::Up, PAWN) | static_cast<std::uint32_t>(t));
  }
  out = emit_castling<Us>(out, pos, occ);
  return static_cast<int>(out - list);
}

// Takes a non-const position, unlike the generators, and supplies the record type that make_move
// and unmake_move use on this board.
template <int Us> int legal_moves(Position& pos, Move* list) { return legal::legal_moves<Us, UndoRecord>(pos, list); }

// The template bodies live in this source file, so other translation units can link only to the
// instantiations listed here.
template int gen_all<WHITE>(const Position&, Move*);
template int gen_all<BLACK>(const Position&, Move*);
template int gen_captures<WHITE>(const Position&, Move*);
template int gen_captures<BLACK>(const Position&, Move*);
template int gen_quiets<WHITE>(const Position&, Move*);
template int gen_quiets<BLACK>(const Position&, Move*);
template int legal_moves<WHITE>(Position&, Move*);
template int legal_moves<BLACK>(Position&, Move*);

}  // namespace quenfel::bitboard
