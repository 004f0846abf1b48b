// The evaluation's constants, written once for both boards. Square tables are kept in the
// canonical 64-square form (a1 = 0, b1 = 1, ..., h8 = 63) from White's point of view; each
// board builds its own working copies (and the mirrored black copies) from them.
#pragma once
#include <array>

#include "core/types.h"

namespace quenfel::eval {

using Table64 = std::array<int, 64>;

namespace detail {
// A diagram as printed: rank 8 first, files a..h in each row.
constexpr Table64 from_diagram(const Table64& rows) {
  Table64 t{};
  for (int sq = 0; sq < 64; ++sq) t[sq] = rows[(7 - (sq >> 3)) * 8 + (sq & 7)];
  return t;
}
// Four rows for ranks 8..5 whose ranks 1..4 mirror them (rank 1 = rank 8, ...).
constexpr Table64 from_half_diagram(const std::array<int, 32>& rows) {
  Table64 t{};
  for (int sq = 0; sq < 64; ++sq) {
    int rank = sq >> 3;
    int row = rank >= 4 ? 7 - rank : rank;  // 0 for ranks 8 and 1, ..., 3 for ranks 5 and 4
    t[sq] = rows[row * 8 + (sq & 7)];
  }
  return t;
}
constexpr Table64 by_rank(const std::array<int, 8>& ranks) {
  Table64 t{};
  for (int sq = 0; sq < 64; ++sq) t[sq] = ranks[sq >> 3];
  return t;
}
constexpr Table64 by_file(const std::array<int, 8>& files) {
  Table64 t{};
  for (int sq = 0; sq < 64; ++sq) t[sq] = files[sq & 7];
  return t;
}
}  // namespace detail

// A black copy in the canonical numbering: the square mirrored across the middle rank.
constexpr Table64 mirrored(const Table64& t) {
  Table64 m{};
  for (int sq = 0; sq < 64; ++sq) m[sq] = t[sq ^ 56];
  return m;
}
// A square table holding a value per rank (0 = rank 1) on every square of the rank.
constexpr Table64 square_table_by_rank(const std::array<int, 8>& ranks) { return detail::by_rank(ranks); }

// Canonical square numbering helpers.
constexpr int square64(int file, int rank) { return rank * 8 + file; }
// "a7" -> 48.
constexpr int sq64(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A board's working copy of a table over its N cells (squares, or rank rows), from White's
// side, and its copy for Black mirrored in the board's own numbering.
template <int N> struct SideTable {
  int white[N];
  int black[N];
  template <int Us> const int* of() const {
    if constexpr (Us == WHITE) return white; else return black;
  }
};

// ---- Piece-square tables ----------------------------------------------------------------

inline constexpr Table64 PawnMg = detail::from_diagram({
    -15, -5, 0, 5, 5, 0, -5, -15,     //
    -15, -5, 0, 5, 5, 0, -5, -15,     //
    -15, -5, 0, 5, 5, 0, -5, -15,     //
    -15, -5, 0, 15, 15, 0, -5, -15,   //
    -15, -5, 0, 25, 25, 0, -5, -15,   //
    -15, -5, 0, 15, 15, 0, -5, -15,   //
    -15, -5, 0, 5, 5, 0, -5, -15,     //
    -15, -5, 0, 5, 5, 0, -5, -15});
inline constexpr Table64 PawnEg{};

inline constexpr Table64 KnightMg = detail::from_diagram({
    -135, -25, -15, -10, -10, -15, -25, -135,  //
    -20, -10, 0, 5, 5, 0, -10, -20,            //
    -5, 5, 15, 20, 20, 15, 5, -5,              //
    -5, 5, 15, 20, 20, 15, 5, -5,              //
    -10, 0, 10, 15, 15, 10, 0, -10,            //
    -20, -10, 0, 5, 5, 0, -10, -20,            //
    -35, -25, -15, -10, -10, -15, -25, -35,    //
    -50, -40, -30, -25, -25, -30, -40, -50});
inline constexpr Table64 KnightEg = detail::from_half_diagram({
    -40, -30, -20, -15, -15, -20, -30, -40,  //
    -30, -20, -10, -5, -5, -10, -20, -30,    //
    -20, -10, 0, 5, 5, 0, -10, -20,          //
    -15, -5, 5, 10, 10, 5, -5, -15});

inline constexpr Table64 BishopMg = detail::from_diagram({
    -8, -8, -6, -4, -4, -6, -8, -8,          //
    -8, 0, -2, 0, 0, -2, 0, -8,              //
    -6, -2, 4, 2, 2, 4, -2, -6,              //
    -4, 0, 2, 8, 8, 2, 0, -4,                //
    -4, 0, 2, 8, 8, 2, 0, -4,                //
    -6, -2, 4, 2, 2, 4, -2, -6,              //
    -8, 0, -2, 0, 0, -2, 0, -8,              //
    -18, -18, -16, -14, -14, -16, -18, -18});
inline constexpr Table64 BishopEg = detail::from_half_diagram({
    -18, -12, -9, -6, -6, -9, -12, -18,  //
    -12, -6, -3, 0, 0, -3, -6, -12,      //
    -9, -3, 0, 3, 3, 0, -3, -9,          //
    -6, 0, 3, 6, 6, 3, 0, -6});

inline constexpr Table64 RookMg = detail::by_file({-6, -3, 0, 3, 3, 0, -3, -6});
inline constexpr Table64 RookEg{};

inline constexpr Table64 QueenMg = detail::by_rank({-5, 0, 0, 0, 0, 0, 0, 0});
inline constexpr Table64 QueenEg = detail::from_half_diagram({
    -24, -16, -12, -8, -8, -12, -16, -24,  //
    -16, -8, -4, 0, 0, -4, -8, -16,        //
    -12, -4, 0, 4, 4, 0, -4, -12,          //
    -8, 0, 4, 8, 8, 4, 0, -8});

inline constexpr Table64 KingMg = detail::from_diagram({
    -40, -30, -50, -70, -70, -50, -30, -40,  //
    -30, -20, -40, -60, -60, -40, -20, -30,  //
    -20, -10, -30, -50, -50, -30, -10, -20,  //
    -10, 0, -20, -40, -40, -20, 0, -10,      //
    0, 10, -10, -30, -30, -10, 10, 0,        //
    10, 20, 0, -20, -20, 0, 20, 10,          //
    30, 40, 20, 0, 0, 20, 40, 30,            //
    40, 50, 30, 10, 10, 30, 50, 40});
inline constexpr Table64 KingEg = detail::from_half_diagram({
    -72, -48, -36, -24, -24, -36, -48, -72,  //
    -48, -24, -12, 0, 0, -12, -24, -48,      //
    -36, -12, 0, 12, 12, 0, -12, -36,        //
    -24, 0, 12, 24, 24, 12, 0, -24});

// ---- Pawn rank tables (square tables whose value depends on the rank only) --------------

inline constexpr Table64 PassedMg = detail::by_rank({10, 10, 10, 16, 28, 46, 70, 10});
// Out of 256: how much of the dynamic passed-pawn term a passer on this rank gets.
inline constexpr Table64 PasserWeight = detail::by_rank({0, 0, 0, 26, 77, 154, 256, 0});
inline constexpr Table64 CandidateMg = detail::by_rank({5, 5, 5, 10, 20, 35, 55, 5});
inline constexpr Table64 CandidateEg = detail::by_rank({10, 10, 10, 20, 40, 70, 110, 10});

// ---- King shelter and storm, by rank 0..7 from the king's side ---------------------------

// Nearest own pawn on a file in front of the king; rank 8 (index 7) stands for none.
inline constexpr std::array<int, 8> ShelterPenaltyByRank = {0, 0, 11, 20, 27, 32, 35, 36};
// Nearest enemy pawn on a file; rank 8 (index 7) stands for none.
inline constexpr std::array<int, 8> StormPenaltyByRank = {0, 0, 60, 30, 10, 0, 0, 0};

// Out of 256, by the number of pieces bearing on the king's neighbourhood.
inline constexpr std::array<int, 16> KingAttackScale = {0,   0,   128, 192, 224, 240, 248, 252,
                                                        254, 255, 256, 256, 256, 256, 256, 256};

// ---- Tables by board content (0 empty, 1..6 bare types, 9..14 white, 17..22 black, 32 off) -

using ContentTable = std::array<int, 33>;

namespace detail {
constexpr ContentTable by_content(int empty, const std::array<int, 6>& type, const std::array<int, 6>& white,
                                  const std::array<int, 6>& black, int other) {
  ContentTable t{};
  for (int& v : t) v = other;
  t[0] = empty;
  for (int i = 0; i < 6; ++i) {
    t[1 + i] = type[i];
    t[9 + i] = white[i];
    t[17 + i] = black[i];
  }
  return t;
}
constexpr std::array<int, 6> SixValues = {100, 325, 325, 500, 1000, 10000};
constexpr std::array<int, 6> SixIndices = {0, 1, 2, 3, 4, 5};
constexpr std::array<int, 6> SixZeros = {0, 0, 0, 0, 0, 0};
constexpr std::array<int, 6> SixOnes = {1, 1, 1, 1, 1, 1};
}  // namespace detail

// Exchange value; the king's 10000 marks the king in the exchange and ordering code.
inline constexpr ContentTable SeeValue =
    detail::by_content(0, detail::SixValues, detail::SixValues, detail::SixValues, 0);
inline constexpr ContentTable TypeIndex =
    detail::by_content(-1, detail::SixIndices, detail::SixIndices, detail::SixIndices, -1);
inline constexpr ContentTable HistoryPiece =
    detail::by_content(0, detail::SixZeros, detail::SixIndices, {6, 7, 8, 9, 10, 11}, 0);
// Whether a piece of that colour counts the square as reachable: empty or enemy.
inline constexpr ContentTable MobilityTargetWhite =
    detail::by_content(1, detail::SixZeros, detail::SixZeros, detail::SixOnes, 0);
inline constexpr ContentTable MobilityTargetBlack =
    detail::by_content(1, detail::SixZeros, detail::SixOnes, detail::SixZeros, 0);

constexpr int SEE_PAWN = 100, SEE_QUEEN = 1000, SEE_KING = 10000;

}  // namespace quenfel::eval
