// Positions from outside on both boards: handmade FENs, and FENs of random games damaged
// at random (the judging is in damage.h).
#include <gtest/gtest.h>

#include "damage.h"

namespace quenfel::diffgen {
namespace diff_setup_diff_test {

TEST(DiffSetup, HandmadePositions) {
  quenfel::testing::init_boards();
  const struct {
    const char* fen;
    bool accepted;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
      {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},   // no black king
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNK w kq - 0 1", false},     // two white kings
      {"4k3/8/8/8/8/8/8/4K2P w - - 0 1", false},                             // pawn on the first rank
      {"3Pk3/8/8/8/8/8/8/4K3 w - - 0 1", false},                             // pawn on the last rank
      {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", false},                      // nine pawns
      {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", false},                     // a promoted queen, no pawn missing
      {"4k3/8/8/8/8/8/1PPPPPPP/QQ2K3 w - - 0 1", true},                      // one pawn missing
      {"4k3/8/8/8/8/8/8/NNNBBBBK w - - 0 1", true},                          // three promoted pieces
      {"QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/k6K w - - 0 1", false},                 // seventeen queens
      {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", false},                            // the side not to move in check
      {"4k3/4R3/8/8/8/8/8/4K3 b - - 0 1", true},                             // the side to move in check
      {"4k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true},                          // rights without black rooks
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", true},                        // white king off e1
      {"r3k2r/8/8/8/8/8/8/1R2K2R w KQkq - 0 1", true},                       // a1 rook moved
      {"r3k2r/8/8/8/8/8/8/R3K2B w KQkq - 0 1", true},                        // a bishop on h1
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", true},                           // a usable en-passant square
      {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", true},                           // wrong side for it
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", true},                            // no pawn to take
      {"4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", true},                           // our own pawn in front
      {"4k3/8/3B4/3pP3/8/8/8/4K3 w - d6 0 1", true},                         // the square is occupied
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", true},                         // ... by one of theirs
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", true},
      {"4k3/8/8/8/3Pp3/3b4/8/4K3 b - d3 0 1", true},                         // the square is occupied
      {"4k3/8/8/8/3Pp3/8/8/4K3 w - d3 0 1", true},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d6 0 1", true},                           // rank of the other side
      {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", true},                           // the checking pawn en passant
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d 0 1", true},                            // a file without a rank
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d66 0 1", true},                          // two rank-6 steps: no square
      {"4k3/8/8/3pP3/8/8/8/4K3 w - 6d6 0 1", true},
  };
  Counts n;
  for (const auto& c : cases) {
    EXPECT_EQ(compare_fen(c.fen, n), c.accepted) << c.fen;
  }
}

TEST(DiffSetup, DamagedPositionsFromRandomGames) {
  int damaged = 0, accepted = 0;
  check_damaged_fens(5, 200, 150, 6, damaged, accepted);
  EXPECT_GT(accepted, damaged / 5);
  EXPECT_GT(damaged - accepted, damaged / 5);
}

}  // namespace diff_setup_diff_test
}  // namespace quenfel::diffgen
