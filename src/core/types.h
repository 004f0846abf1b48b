// Values shared by every layer: colours, piece codes, the score scale and depth units.
#pragma once
#include <cstdint>

namespace quenfel {

// Colours are the colour bits of a piece code; the side to move holds one of them.
constexpr int WHITE = 8;
constexpr int BLACK = 16;
constexpr int opposite(int colour) { return colour ^ 24; }

// From a colour held at run time (a position's sideToMove) to the templates on a colour:
// calls f with the colour as its template argument, e.g.
// with_colour(pos.sideToMove, [&]<int Us> { return legal_moves<Us>(pos, list); }).
template <class F> constexpr decltype(auto) with_colour(int colour, F&& f) {
  if (colour == WHITE) return f.template operator()<WHITE>();
  return f.template operator()<BLACK>();
}

// Piece types; a piece code is colour | type.
constexpr int EMPTY = 0;
constexpr int PAWN = 1;
constexpr int KNIGHT = 2;
constexpr int BISHOP = 3;
constexpr int ROOK = 4;
constexpr int QUEEN = 5;
constexpr int KING = 6;
constexpr int OFFBOARD = 32;

constexpr int WHITE_PAWN = WHITE | PAWN, WHITE_KNIGHT = WHITE | KNIGHT, WHITE_BISHOP = WHITE | BISHOP,
              WHITE_ROOK = WHITE | ROOK, WHITE_QUEEN = WHITE | QUEEN, WHITE_KING = WHITE | KING;
constexpr int BLACK_PAWN = BLACK | PAWN, BLACK_KNIGHT = BLACK | KNIGHT, BLACK_BISHOP = BLACK | BISHOP,
              BLACK_ROOK = BLACK | ROOK, BLACK_QUEEN = BLACK | QUEEN, BLACK_KING = BLACK | KING;

constexpr int piece_type_of(int code) { return code & 7; }
constexpr int colour_of(int code) { return code & 24; }

// The two wings a king castles to: the h-side (the king to g1, its rook to f1) and the
// a-side (the king to c1, its rook to d1).
constexpr int KING_SIDE = 0;
constexpr int QUEEN_SIDE = 1;

// Score scale, from the side to move's point of view.
constexpr int MATE = 30000;        // being mated at the root; also the open window bound
constexpr int MATE_BOUND = 29744;  // beyond this a score is a mate score
constexpr int NO_SCORE = -32767;   // nothing searched yet
constexpr int DRAW = 0;

// Search depth is counted in quarter plies.
constexpr int ONE_PLY = 4;

// Room for the moves of one position; no legal position has more than 218.
constexpr int MAX_MOVES = 256;
// Room for the key history of the game plus the search below the root.
constexpr int MAX_HISTORY = 1024;

using Key = std::uint64_t;

// Search threads, at most MAX_THREADS: the main thread, which reports and keeps the clock,
// has the index after the helpers that search beside it (0..HELPER_COUNT - 1).
constexpr int MAX_THREADS = 4;
constexpr int HELPER_COUNT = MAX_THREADS - 1;
constexpr int MAIN_THREAD = HELPER_COUNT;

}  // namespace quenfel
