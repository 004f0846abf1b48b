// Piece values by piece code for move ordering: the exchange values and the 0..5 type index.
#pragma once
#include "eval/tables.h"

namespace quenfel {

// Exchange value of a piece code (pawn 100 .. king 10000; 0 for empty and border cells).
constexpr int piece_see_value(int code) { return eval::SeeValue[code]; }
// Pawn 0 .. king 5 for the piece codes and bare types 1..6; -1 otherwise.
constexpr int piece_type_index(int code) { return eval::TypeIndex[code]; }

}  // namespace quenfel
