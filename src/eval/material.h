// What the evaluation derives from the piece counts alone (material balance, game phase,
// draw scales and flags), and the small recogniser of drawn endings with at most two pieces
// a side. Both work on counts and on normalised (file, rank) coordinates, so each board
// only gathers its inputs and stores the result in its own table entry.
#pragma once
#include <cstdint>

#include "core/types.h"

namespace quenfel::eval {

// Material values (middlegame / endgame for the pawn).
constexpr int PAWN_MG = 80, PAWN_EG = 90, MINOR_VALUE = 325, ROOK_VALUE = 500, QUEEN_VALUE = 1000;
constexpr int BISHOP_PAIR = 50;

// Flag bits of a material entry.
constexpr int MF_LAZY = 1;       // both sides have pieces and both scales are 16
constexpr int MF_SCALE = 2;      // the scales, or one of the two rules below, need a look
constexpr int MF_BISHOPS = 4;    // one bishop each, pawn counts at most 2 apart
constexpr int MF_ROOK_PAWN = 8;  // one rook each and a single pawn on the board

struct SideCounts {
  int pawns = 0, knights = 0, bishops = 0, rooks = 0, queens = 0;
  constexpr int pieces() const { return knights + bishops + rooks + queens; }
};

struct MaterialInfo {
  int mg, eg;       // White minus Black
  int phase;        // 0 (all pieces) .. 256 (kings and pawns only)
  int flags;        // MF_*
  int white_scale;  // out of 16, for a score in White's favour
  int black_scale;  // out of 16, for a score of 0 or less
};

MaterialInfo compute_material(const SideCounts& white, const SideCounts& black);

// Fills any entry type with fields mg, eg, phase, flags, white_scale, black_scale.
template <class Entry> inline void store_material(Entry& e, const MaterialInfo& m) {
  e.mg = static_cast<decltype(e.mg)>(m.mg);
  e.eg = static_cast<decltype(e.eg)>(m.eg);
  e.phase = static_cast<decltype(e.phase)>(m.phase);
  e.flags = static_cast<decltype(e.flags)>(m.flags);
  e.white_scale = static_cast<decltype(e.white_scale)>(m.white_scale);
  e.black_scale = static_cast<decltype(e.black_scale)>(m.black_scale);
}

// A material table entry with its key kept as KeyHolder (eval/cache.h): what store_material
// writes.
template <class KeyHolder> struct MaterialEntryOf : KeyHolder {
  std::int16_t mg;
  std::int16_t eg;
  std::int16_t phase;
  std::uint8_t flags;
  std::uint8_t white_scale;
  std::uint8_t black_scale;
};

// ---- Drawn endings ---------------------------------------------------------------------------

// A square as file 0..7 (a..h) and rank 0..7 (1..8), from White's side.
struct Coord {
  int file = 0, rank = 0;
  constexpr bool operator==(const Coord&) const = default;
};

// can_win result bits.
constexpr int WHITE_MAY_WIN = 8, BLACK_MAY_WIN = 16;

// Normalised form: the pawn moves towards rank 8 and stands on files a-d. Each is true for
// a draw. strong_to_move: the pawn's side is to move.
bool kpk_draw(Coord pawn, Coord strong_king, Coord weak_king, bool strong_to_move);
bool kbpk_draw(Coord pawn, Coord bishop, Coord weak_king);

// Everything can_win looks at. The pawn coordinates are read only for a side with exactly
// one pawn, the bishop coordinates only for a side whose one piece is a bishop.
struct CanWinInput {
  SideCounts white, black;
  Coord white_king, black_king;
  Coord white_pawn, black_pawn;
  Coord white_bishop, black_bishop;
  bool white_to_move = true;
};

// WHITE_MAY_WIN | BLACK_MAY_WIN = no knowledge, 0 = dead draw.
int can_win_rules(const CanWinInput& in);

// ---- The inputs gathered from a board's position ---------------------------------------------
// Both boards keep the same counts in their side blocks; they differ in how a square maps to
// (file, rank) and where the square of a side's only pawn or bishop is found, which each
// board passes in.

template <class SideBlock> SideCounts counts_of(const SideBlock& s) {
  return SideCounts{s.pawnCount, s.knightCount, s.bishopCount, s.rookCount, s.queenCount};
}

// The material entry of a position, keyed by its material key.
template <class Position, class Entry> void fill_material(const Position& pos, Entry& entry) {
  store_material(entry, compute_material(counts_of(pos.white), counts_of(pos.black)));
  entry.set_key(pos.materialKey);
}

// can_win over a position: coord(square) is its Coord; only_pawn(side) and only_bishop(side)
// the square of that side's one pawn or bishop.
template <class Position, class CoordOf, class OnlyPawn, class OnlyBishop>
int can_win_of(const Position& pos, CoordOf coord, OnlyPawn only_pawn, OnlyBishop only_bishop) {
  if (pos.white.officerCount >= 3 || pos.black.officerCount >= 3) return WHITE_MAY_WIN | BLACK_MAY_WIN;
  CanWinInput in;
  in.white = counts_of(pos.white);
  in.black = counts_of(pos.black);
  in.white_king = coord(pos.white.kingSquare);
  in.black_king = coord(pos.black.kingSquare);
  if (pos.white.pawnCount == 1) in.white_pawn = coord(only_pawn(pos.white));
  if (pos.black.pawnCount == 1) in.black_pawn = coord(only_pawn(pos.black));
  if (pos.white.bishopCount == 1) in.white_bishop = coord(only_bishop(pos.white));
  if (pos.black.bishopCount == 1) in.black_bishop = coord(only_bishop(pos.black));
  in.white_to_move = pos.sideToMove == WHITE;
  return can_win_rules(in);
}

}  // namespace quenfel::eval
