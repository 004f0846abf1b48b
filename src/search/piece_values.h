// Piece values by piece code for move ordering: the exchange values and the 0..5 type index.
#pragma once
#include "core/types.h"

namespace quenfel {

namespace detail {
constexpr int SeeValueByType[8] = {0, 100, 325, 325, 500, 1000, 10000, 0};
}

// Exchange value of a piece code (pawn 100 .. king 10000; 0 for empty and border cells).
constexpr int piece_see_value(int code) {
  return (code & ~24) >= 1 && (code & ~24) <= 6 && code <= 22 ? detail::SeeValueByType[code & 7] : 0;
}
// Pawn 0 .. king 5 for the piece codes and bare types 1..6; -1 otherwise.
constexpr int piece_type_index(int code) {
  return (code & ~24) >= 1 && (code & ~24) <= 6 && code <= 22 ? (code & 7) - 1 : -1;
}

}  // namespace quenfel
