// Board geometry of the 16x16 mailbox: square tables, square-difference tables and
// king-approach tables, all filled once by init_board_tables() and read-only afterwards.
#pragma once
#include <cstdint>

#include "core/types.h"

namespace quenfel::mailbox {

// Square numbering: file column sq & 15, rank row sq >> 4; playing squares have both in 4..11.
constexpr int A1 = 68, B1 = 69, C1 = 70, D1 = 71, E1 = 72, F1 = 73, G1 = 74, H1 = 75;
constexpr int A2 = 84, H2 = 91, A7 = 164, H7 = 171;
constexpr int A8 = 180, B8 = 181, C8 = 182, D8 = 183, E8 = 184, F8 = 185, G8 = 186, H8 = 187;
constexpr int make_square(int file0, int rank0) { return (rank0 + 4) * 16 + file0 + 4; }  // file0, rank0 in 0..7
constexpr bool on_board(int sq) {
  return sq >= 0 && sq < 256 && (sq & 15) >= 4 && (sq & 15) <= 11 && (sq >> 4) >= 4 && (sq >> 4) <= 11;
}

// The squares as the code shared by both boards reads them (core/move_word.h); a cell off
// the board has a file or rank outside 0..7.
struct Squares {
  static constexpr int BITS = 8;  // of a square number in the move word
  static constexpr int NONE = 0;  // no square: no en-passant square, no last capture
  static constexpr int square(int file, int rank) { return make_square(file, rank); }
  static constexpr int file(int sq) { return (sq & 15) - 4; }
  static constexpr int rank(int sq) { return (sq >> 4) - 4; }
};

constexpr int KnightDeltas[8] = {-33, -31, -18, -14, 14, 18, 31, 33};
constexpr int BishopDeltas[4] = {-17, -15, 15, 17};
constexpr int RookDeltas[4] = {-16, -1, 1, 16};
constexpr int QueenDeltas[8] = {-17, -16, -15, -1, 1, 15, 16, 17};
constexpr int KingDeltas[8] = {-17, -16, -15, -1, 1, 15, 16, 17};

extern std::uint8_t SquareFile[256];
extern std::uint8_t SquareRank[256];
extern std::uint8_t OnBoard[256];
extern int Square64[256];
extern int SquareColour[256];
extern int RankBit[256];
extern int PromotionSquareWhite[256];
extern int PromotionSquareBlack[256];

// Difference tables, indexed by a - b in -119..119 through the centred pointers below.
namespace detail {
extern std::int8_t QueenStepData[240], RookStepData[240], BishopStepData[240], KnightStepData[240],
    KingStepData[240], AnyStepData[240], FileDistanceData[240], RankDistanceData[240],
    KingDistanceData[240];
extern std::int8_t PieceReachData[33][240];
}  // namespace detail

constexpr int DELTA_CENTRE = 119;
inline const std::int8_t* const QueenStep = detail::QueenStepData + DELTA_CENTRE;
inline const std::int8_t* const RookStep = detail::RookStepData + DELTA_CENTRE;
inline const std::int8_t* const BishopStep = detail::BishopStepData + DELTA_CENTRE;
inline const std::int8_t* const KnightStep = detail::KnightStepData + DELTA_CENTRE;
inline const std::int8_t* const KingStep = detail::KingStepData + DELTA_CENTRE;
inline const std::int8_t* const AnyStep = detail::AnyStepData + DELTA_CENTRE;
inline const std::int8_t* const FileDistance = detail::FileDistanceData + DELTA_CENTRE;
inline const std::int8_t* const RankDistance = detail::RankDistanceData + DELTA_CENTRE;
inline const std::int8_t* const KingDistance = detail::KingDistanceData + DELTA_CENTRE;
// PieceReach(code, d): a piece with this code on a attacks b = a - d on an empty board.
inline int PieceReach(int code, int d) { return detail::PieceReachData[code][d + DELTA_CENTRE]; }

// Walking from `to` by `step` (not 0) over empty cells reaches `from`: a slider on `from`
// bears on `to` along that line. `to` itself is never read.
inline bool walk_reaches(const int* board, int to, int from, int step) {
  int x = to + step;
  while (board[x] == EMPTY) x += step;
  return x == from;
}
// The same for any two squares, `step` (from one of the step tables) 0 where the slider has
// no line between them.
inline bool slider_reaches(const int* board, int to, int from, int step) {
  return step != 0 && walk_reaches(board, to, from, step);
}

// Approach tables, indexed [piece square][king square].
extern std::uint8_t KnightKingApproach[256][256];
extern std::uint8_t BishopKingApproach[256][256];
extern std::uint8_t RookKingApproach[256][256];
extern std::uint8_t QueenKingApproach[256][256];
extern std::uint8_t QueenKingApproach2[256][256];

// Whether a piece on sq bears on a square next to the enemy king on king (read from the
// approach tables and the walk above, no attack set is built): the king attack term.
inline bool knight_near_king(int sq, int king) { return KnightKingApproach[sq][king] != 0; }

inline bool bishop_near_king(const int* board, int sq, int king) {
  const int t = BishopKingApproach[sq][king];
  return t != 0 && walk_reaches(board, t, sq, BishopStep[t - sq]);
}

inline bool rook_near_king(const int* board, int sq, int king) {
  const int t = RookKingApproach[sq][king];
  return t != 0 && walk_reaches(board, t, sq, RookStep[t - sq]);
}

inline bool queen_near_king(const int* board, int sq, int king) {
  const int t1 = QueenKingApproach[sq][king];
  if (t1 == 0) return false;
  if (walk_reaches(board, t1, sq, QueenStep[t1 - sq])) return true;
  const int t2 = QueenKingApproach2[sq][king];
  return t2 != 0 && walk_reaches(board, t2, sq, QueenStep[t2 - sq]);
}

void init_board_tables();

}  // namespace quenfel::mailbox
