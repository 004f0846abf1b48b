// The move word both boards use, one layout at two widths: to-square, from-square, moving
// type (3 bits), captured piece code (5), promotion type (3), the special bit (castling, en
// passant) and, for a Chess960 castling, the file of its rook + 1 (4 bits; 0 on every other
// move: the rook of a standard castling stands in the corner). 0 is no move. A castling is
// a king move to g1 or c1 (g8, c8) from wherever the king starts, so in Chess960 its origin
// may be its target.
//
// A board's move word is an enum class of its own; the board names its squares by
// `board_squares(Move)`, found by argument-dependent lookup, which returns a type with
//   static constexpr int BITS                   bits of a square number (6 or 8)
//   static constexpr int square(int file, int rank), file(int sq), rank(int sq)   files and
//                                               ranks 0..7 on the playing squares
// and brings the accessors below into its namespace with a using-declaration.
#pragma once
#include <cstdint>
#include <type_traits>

#include "core/types.h"

namespace quenfel::move_word {

template <class M>
concept Word = std::is_enum_v<M> && requires(M m) { board_squares(m).BITS; };

template <class M> using SquaresOf = decltype(board_squares(M{}));

// Where each field starts.
template <class M> struct Fields {
  static constexpr int FROM = SquaresOf<M>::BITS;
  static constexpr int TYPE = 2 * FROM;
  static constexpr int CAPTURED = TYPE + 3;
  static constexpr int PROMOTION = CAPTURED + 5;
  static constexpr int SPECIAL = PROMOTION + 3;
  static constexpr int ROOK_FILE = SPECIAL + 1;
  static constexpr std::uint32_t SQUARE_MASK = (1u << FROM) - 1;
};

template <Word M> constexpr std::uint32_t raw(M m) { return static_cast<std::uint32_t>(m); }
template <Word M> constexpr int to_sq(M m) { return raw(m) & Fields<M>::SQUARE_MASK; }
template <Word M> constexpr int from_sq(M m) { return (raw(m) >> Fields<M>::FROM) & Fields<M>::SQUARE_MASK; }
template <Word M> constexpr int moving_type(M m) { return (raw(m) >> Fields<M>::TYPE) & 7; }
template <Word M> constexpr int captured_code(M m) { return (raw(m) >> Fields<M>::CAPTURED) & 31; }
template <Word M> constexpr int promotion_type(M m) { return (raw(m) >> Fields<M>::PROMOTION) & 7; }
template <Word M> constexpr std::uint32_t special_bit() { return 1u << Fields<M>::SPECIAL; }
template <Word M> constexpr bool is_special(M m) { return (raw(m) & special_bit<M>()) != 0; }
template <Word M> constexpr bool is_capture(M m) { return captured_code(m) != 0; }
// A capture or a promotion (the captured code and the promotion type).
template <Word M> constexpr bool is_tactical(M m) { return (raw(m) & 0xffu << Fields<M>::CAPTURED) != 0; }
// Promotion, castling or en passant (the promotion type and the special bit).
template <Word M> constexpr bool is_unusual(M m) { return (raw(m) & 0xfu << Fields<M>::PROMOTION) != 0; }
// The file of a Chess960 castling's rook + 1, 0 for every other move.
template <Word M> constexpr int castling_rook_file(M m) { return static_cast<int>(raw(m) >> Fields<M>::ROOK_FILE); }
// The origin and destination together: the helper threads pre-sort by them.
template <Word M> constexpr std::uint32_t preorder_key(M m) { return raw(m) & ((1u << Fields<M>::TYPE) - 1); }

template <Word M>
constexpr M make(int from, int to, int type, int captured = 0, int promotion = 0, bool special = false) {
  using F = Fields<M>;
  return M(static_cast<std::uint32_t>(to) | static_cast<std::uint32_t>(from) << F::FROM |
           static_cast<std::uint32_t>(type) << F::TYPE | static_cast<std::uint32_t>(captured) << F::CAPTURED |
           static_cast<std::uint32_t>(promotion) << F::PROMOTION | (special ? special_bit<M>() : 0u));
}
// Castling: the king from `from` to `to`, the rook from `rook` (a square of the same rank).
template <Word M> constexpr M make_castling(int from, int to, int rook, bool chess960) {
  return M(raw(make<M>(from, to, KING, 0, 0, true)) |
           (chess960 ? static_cast<std::uint32_t>(SquaresOf<M>::file(rook) + 1) << Fields<M>::ROOK_FILE : 0u));
}

// Where the rook of a castling move comes from and goes to (f1 beside a king on g1, d1
// beside one on c1).
template <Word M> constexpr int castling_rook_from(M m) {
  using S = SquaresOf<M>;
  if (const int file = castling_rook_file(m)) return S::square(file - 1, S::rank(from_sq(m)));
  return to_sq(m) > from_sq(m) ? to_sq(m) + 1 : to_sq(m) - 2;
}
template <Word M> constexpr int castling_rook_to(M m) {
  return SquaresOf<M>::file(to_sq(m)) == 6 ? to_sq(m) - 1 : to_sq(m) + 1;
}

}  // namespace quenfel::move_word
