// Chess960 perft on both boards against Stockfish's counts (tests/data/chess960_perft.txt),
// to depth 3: every start position of the file and every middlegame, through the legal list
// and the search's generators. The deepest counts are in tests/slow.
#include <gtest/gtest.h>

#include <memory>

#include "bitboard/board.h"
#include "common/board_perft.h"
#include "common/chess960_data.h"
#include "common/fen.h"
#include "lockstep.h"
#include "mailbox/board.h"

namespace quenfel::diffgen {
namespace diff_chess960_perft_test {

constexpr int FAST_DEPTH = 3;

template <class B> void check_counts(bool staged) {
  quenfel::testing::init_boards();
  const auto& cases = testing::chess960_cases();
  ASSERT_GE(cases.size(), 200u);
  auto pos = std::make_unique<typename B::Position>();
  for (const testing::Chess960Case& c : cases) {
    ASSERT_TRUE(testing::load_fen(*pos, c.fen, true)) << c.fen;
    const char* notes[5];
    ASSERT_EQ(drop_impossible_rights(*pos, notes), 0) << c.fen;
    for (int d = 1; d <= FAST_DEPTH; ++d)
      ASSERT_EQ(testing::board_perft<B>(*pos, d, staged), c.counts[d - 1]) << c.fen << " depth " << d;
  }
}

TEST(Chess960Perft, MailboxLegalList) { check_counts<MailboxBoard>(false); }
TEST(Chess960Perft, MailboxSearchGenerators) { check_counts<MailboxBoard>(true); }
TEST(Chess960Perft, BitboardLegalList) { check_counts<BitboardBoard>(false); }
TEST(Chess960Perft, BitboardSearchGenerators) { check_counts<BitboardBoard>(true); }

// The file holds what it should: start positions with the king on b or g and with rooks
// beside the king, middlegames with castling rights, depths 4 and 5.
TEST(Chess960Perft, TheDataCoversTheCases) {
  int starts = 0, middlegames = 0, with_rights = 0, king_bg = 0, rook_beside = 0, depth5 = 0;
  for (const testing::Chess960Case& c : testing::chess960_cases()) {
    const testing::FenText f(c.fen);
    const std::string back = f.placement.substr(f.placement.rfind('/') + 1);
    if (c.start) {
      ++starts;
      const std::size_t k = back.find('K');
      king_bg += k == 1 || k == 6;
      rook_beside += (k > 0 && back[k - 1] == 'R') || (k < 7 && back[k + 1] == 'R');
    } else {
      ++middlegames;
      with_rights += f.castling != "-";
    }
    ASSERT_GE(c.counts.size(), 4u) << c.fen;
    depth5 += c.counts.size() >= 5;
  }
  EXPECT_GE(starts, 100);
  EXPECT_GE(middlegames, 100);
  EXPECT_GE(with_rights, 75);
  EXPECT_GE(king_bg, 20);
  EXPECT_GE(rook_beside, 20);
  EXPECT_GE(depth5, 100);
}

}  // namespace diff_chess960_perft_test
}  // namespace quenfel::diffgen
