// Chess960 perft on both boards to the deepest count of tests/data/chess960_perft.txt (depth
// 5 for the start positions, 4 or 5 for the middlegames), against Stockfish's counts,
// through the legal list and the search's generators.
#include <gtest/gtest.h>

#include <memory>

#include "bitboard/board.h"
#include "common/board_perft.h"
#include "common/chess960_data.h"
#include "common/fen.h"
#include "diff/lockstep.h"
#include "mailbox/board.h"

namespace quenfel::diffgen {
namespace slow_chess960_perft_test {

template <class B> void check_deepest(bool staged) {
  quenfel::testing::init_boards();
  auto pos = std::make_unique<typename B::Position>();
  for (const testing::Chess960Case& c : testing::chess960_cases()) {
    ASSERT_TRUE(testing::load_fen(*pos, c.fen, true)) << c.fen;
    const int depth = static_cast<int>(c.counts.size());
    EXPECT_EQ(testing::board_perft<B>(*pos, depth, staged), c.counts.back()) << c.fen << " depth " << depth;
  }
}

TEST(Chess960DeepPerft, MailboxLegalList) { check_deepest<MailboxBoard>(false); }
TEST(Chess960DeepPerft, MailboxSearchGenerators) { check_deepest<MailboxBoard>(true); }
TEST(Chess960DeepPerft, BitboardLegalList) { check_deepest<BitboardBoard>(false); }
TEST(Chess960DeepPerft, BitboardSearchGenerators) { check_deepest<BitboardBoard>(true); }

}  // namespace slow_chess960_perft_test
}  // namespace quenfel::diffgen
