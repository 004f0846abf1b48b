/*
 * Fills the lookup tables of the 16x16 board: facts about one square, tables indexed by the
 * difference of two squares, and tables naming a square next to a king that a piece can head for.
 * The steps in init_board_tables build on each other: OnBoard comes first because the later loops
 * skip cells by it, the step tables feed the reach table, and the king distances feed the approach
 * walks. Other code such as recompute_position reads these arrays, so the fill has to come before
 * a position is set up.
 */
#include "mailbox/board/geometry.h"

#include <cstdlib>
#include <cstring>

namespace quenfel::mailbox {

std::uint8_t SquareFile[256];
std::uint8_t SquareRank[256];
std::uint8_t OnBoard[256];
int Square64[256];
int SquareColour[256];
int RankBit[256];
int PromotionSquareWhite[256];
int PromotionSquareBlack[256];

namespace detail {
// Differences run from -119 (a1 - h8, 68 - 187) to 119, so slots 0 to 238 are in use and slot 239
// stays 0. The largest step stored is a knight's 33, which fits a signed byte.
std::int8_t QueenStepData[240], RookStepData[240], BishopStepData[240], KnightStepData[240],
    KingStepData[240], AnyStepData[240], FileDistanceData[240], RankDistanceData[240],
    KingDistanceData[240];
std::int8_t PieceReachData[33][240];
}  // namespace detail

// Square numbers go up to 187, so a byte holds one, and 0 means no approach square.
std::uint8_t KnightKingApproach[256][256];
std::uint8_t BishopKingApproach[256][256];
std::uint8_t RookKingApproach[256][256];
std::uint8_t QueenKingApproach[256][256];
std::uint8_t QueenKingApproach2[256][256];

namespace {

int sign(int x) { return (x > 0) - (x < 0); }

bool in_list(int value, const int* list, int n) {
  for (int i = 0; i < n; ++i)
    if (list[i] == value) return true;
  return false;
}

// Walks from a along step; returns the first square next to k, or 0 when the walk meets k
// or leaves the board first.
int approach_walk(int a, int k, int step) {
  // The border is four cells wide, so a walk of single steps ends on a border cell before it can
  // leave the array.
  for (int t = a + step; OnBoard[t]; t += step) {
    // Happens just when a is already next to k; from farther away the walk meets a neighbour of k
    // first and returns that.
    if (t == k) return 0;
    if (detail::KingDistanceData[t - k + DELTA_CENTRE] == 1) return t;
  }
  return 0;
}

}  // namespace

void init_board_tables() {
  for (int s = 0; s < 256; ++s) {
    SquareFile[s] = static_cast<std::uint8_t>(s & 15);
    SquareRank[s] = static_cast<std::uint8_t>(s >> 4);
    OnBoard[s] = on_board(s) ? 1 : 0;
  }
  std::memset(Square64, 0, sizeof Square64);
  std::memset(SquareColour, 0, sizeof SquareColour);
  std::memset(RankBit, 0, sizeof RankBit);
  std::memset(PromotionSquareWhite, 0, sizeof PromotionSquareWhite);
  std::memset(PromotionSquareBlack, 0, sizeof PromotionSquareBlack);
  for (int s = 0; s < 256; ++s) {
    if (!OnBoard[s]) continue;
    const int f = s & 15, r = s >> 4;
    // a1 gives 0, and h8 (column 11, row 11) gives 7 + 56 = 63.
    Square64[s] = f - 4 + 8 * (r - 4);
    // a1 has 4 + 4 = 8, so dark squares are 1 and light squares 0.
    SquareColour[s] = (f + r) % 2 == 0 ? 1 : 0;
    RankBit[s] = 1 << r;
    // Only rows where a pawn can stand get an entry: e2 (88) maps to 176 + 8 = 184, e8, for White
    // and to 64 + 8 = 72, e1, for Black.
    if (r >= 5 && r <= 10) {
      PromotionSquareWhite[s] = 176 + f;
      PromotionSquareBlack[s] = 64 + f;
    }
  }

  using namespace detail;
  std::memset(QueenStepData, 0, sizeof QueenStepData);
  std::memset(RookStepData, 0, sizeof RookStepData);
  std::memset(BishopStepData, 0, sizeof BishopStepData);
  std::memset(KnightStepData, 0, sizeof KnightStepData);
  std::memset(KingStepData, 0, sizeof KingStepData);
  std::memset(AnyStepData, 0, sizeof AnyStepData);
  std::memset(FileDistanceData, 0, sizeof FileDistanceData);
  std::memset(RankDistanceData, 0, sizeof RankDistanceData);
  std::memset(KingDistanceData, 0, sizeof KingDistanceData);
  std::memset(PieceReachData, 0, sizeof PieceReachData);

  for (int a = 0; a < 256; ++a) {
    if (!OnBoard[a]) continue;
    for (int b = 0; b < 256; ++b) {
      if (!OnBoard[b]) continue;
      // File offsets stay within -7..7 in rows of 16 cells, so a difference belongs to just one
      // pair of file and rank offsets. Square pairs sharing d therefore write the same values.
      const int d = a - b + DELTA_CENTRE;
      const int df = (b & 15) - (a & 15), dr = (b >> 4) - (a >> 4);
      FileDistanceData[d] = static_cast<std::int8_t>(std::abs(df));
      RankDistanceData[d] = static_cast<std::int8_t>(std::abs(dr));
      KingDistanceData[d] = static_cast<std::int8_t>(std::abs(df) > std::abs(dr) ? std::abs(df) : std::abs(dr));
      if (a == b) continue;
      int queen = 0;
      // The step leads from a to b: a1 to d4 has df = dr = 3 and gives 17.
      if (df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) queen = 16 * sign(dr) + sign(df);
      const bool straight = df == 0 || dr == 0;
      QueenStepData[d] = static_cast<std::int8_t>(queen);
      RookStepData[d] = static_cast<std::int8_t>(queen && straight ? queen : 0);
      BishopStepData[d] = static_cast<std::int8_t>(queen && !straight ? queen : 0);
      const int ba = b - a;
      if (in_list(ba, KnightDeltas, 8)) KnightStepData[d] = static_cast<std::int8_t>(ba);
      if (in_list(ba, KingDeltas, 8)) KingStepData[d] = static_cast<std::int8_t>(ba);
      // No knight jump lies on a queen line, so one table can hold both.
      AnyStepData[d] = queen ? QueenStepData[d] : KnightStepData[d];
    }
  }

  for (int code = 0; code <= 32; ++code) {
    const int type = code & 7;
    // Bare types are accepted beside the coloured codes, but a bare PAWN has no direction and
    // keeps reach 0.
    const bool coloured = code == type || code == (WHITE | type) || code == (BLACK | type);
    if (!coloured || type == 0 || type == 7) continue;
    for (int d = -119; d <= 119; ++d) {
      const int i = d + DELTA_CENTRE;
      int reach = 0;
      switch (type) {
        case KNIGHT: reach = KnightStepData[i] != 0; break;
        case BISHOP: reach = BishopStepData[i] != 0; break;
        case ROOK: reach = RookStepData[i] != 0; break;
        case QUEEN: reach = QueenStepData[i] != 0; break;
        case KING: reach = KingStepData[i] != 0; break;
        // A white pawn on e4 (120) attacks f5 (137), which is d = -17.
        case PAWN:  // b - a = -d
          if (code == WHITE_PAWN) reach = d == -15 || d == -17;
          else if (code == BLACK_PAWN) reach = d == 15 || d == 17;
          break;
      }
      PieceReachData[code][i] = static_cast<std::int8_t>(reach);
    }
  }

  std::memset(KnightKingApproach, 0, sizeof KnightKingApproach);
  std::memset(BishopKingApproach, 0, sizeof BishopKingApproach);
  std::memset(RookKingApproach, 0, sizeof RookKingApproach);
  std::memset(QueenKingApproach, 0, sizeof QueenKingApproach);
  std::memset(QueenKingApproach2, 0, sizeof QueenKingApproach2);
  for (int a = 0; a < 256; ++a) {
    if (!OnBoard[a]) continue;
    for (int k = 0; k < 256; ++k) {
      if (!OnBoard[k]) continue;
      // The last matching jump wins: from e5 (136) with the king on e8, d7 (167) is stored first
      // and then replaced by f7 (169).
      for (int d : KnightDeltas) {
        const int t = a + d;
        if (OnBoard[t] && KingDistanceData[t - k + DELTA_CENTRE] == 1)
          KnightKingApproach[a][k] = static_cast<std::uint8_t>(t);
      }
      // Two directions may qualify; the later one in the delta list overwrites the earlier, for
      // the rook below as well.
      for (int d : BishopDeltas)
        if (int t = approach_walk(a, k, d)) BishopKingApproach[a][k] = static_cast<std::uint8_t>(t);
      for (int d : RookDeltas)
        if (int t = approach_walk(a, k, d)) RookKingApproach[a][k] = static_cast<std::uint8_t>(t);
      // The queen keeps two squares, the first found and the last of the others. From d5 (135)
      // against a king on e8, step 16 gives d7 (167) and step 17 gives f7 (169).
      bool first = true;
      for (int d : QueenDeltas) {
        if (int t = approach_walk(a, k, d)) {
          if (first) QueenKingApproach[a][k] = static_cast<std::uint8_t>(t);
          else QueenKingApproach2[a][k] = static_cast<std::uint8_t>(t);
          first = false;
        }
      }
    }
  }
}

}  // namespace quenfel::mailbox
