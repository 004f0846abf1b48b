// Short searches over many positions on both boards. In the sanitizer build these are what
// reaches the rare paths of the search (a null move verified in a stalemate, cut-offs by
// move 0), where a table index out of range would be reported.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/fen.h"
#include "common/random_games.h"
#include "harness.h"

namespace quenfel::testing {
namespace search_sweep_test {

template <class B> using Rig = BoardRig<B>;

// Endings where the null move fails high with one piece left, and its verification search
// finds the side to move stalemated: it returns a draw with move 0, and the cut-off that
// follows records move 0 in the ordering tables.
const char* const StalemateVerifications[] = {
    "8/8/8/8/8/p5p1/P1k3P1/K6B b - -",
    "8/8/8/8/8/p5p1/P2k2P1/K6B b - -",
    "8/8/8/8/1k6/p5p1/P5P1/K6B b - -",
    "7K/5k1P/8/8/8/6p1/6P1/7B b - -",
};

TEST(Sweep, MoveZeroHasHistoryEntryZeroOnBothBoards) {
  Rig<MailboxBoard> m;
  Rig<BitboardBoard> b;
  // a1 empty, and a1 holding a piece: move 0 names a1 on the bitboard board.
  for (const char* fen : {"8/8/8/8/8/p5p1/P1k3P1/K6B b - -", "4k3/8/8/8/8/8/8/R3K3 w - -"}) {
    ASSERT_TRUE(m.set(fen));
    ASSERT_TRUE(b.set(fen));
    EXPECT_EQ(history_index(m.ctx->pos, mailbox::Move{}), 0) << fen;
    EXPECT_EQ(history_index(b.ctx->pos, bitboard::Move{}), 0) << fen;
  }
}

// Each search reaches the path: the cut-off with move 0 is the only way history entry 0 is
// counted (its piece code is that of a white pawn, which never moves to a1), so a search
// that never verified a null move into a stalemate leaves that entry as it started.
template <class B> void search_stalemate_verifications() {
  Rig<B> rig;
  for (const char* fen : StalemateVerifications) {
    ASSERT_TRUE(rig.set(fen)) << fen;
    rig.go(14);
    EXPECT_NE(rig.ctx->best_move, typename B::Move{}) << fen;
    EXPECT_GT(rig.ctx->history.success[0], 1) << fen << ": no null move was verified into a stalemate";
  }
}

TEST(Sweep, NullMoveVerifiedInAStalemateMailbox) {
  search_stalemate_verifications<MailboxBoard>();
}

TEST(Sweep, NullMoveVerifiedInAStalemateBitboard) {
  search_stalemate_verifications<BitboardBoard>();
}

// Positions along seeded random games, every fourth one searched to depth 3 on both boards
// with one table and one set of caches per board, as a game would use them.
TEST(Sweep, ShortSearchesAlongRandomGamesOnBothBoards) {
  std::vector<std::string> fens;
  RandomGames games(/*seed=*/23, /*games=*/60, /*max_plies=*/200);
  games.run([&](mailbox::Position& pos, const GameStep& step) {
    if (step.ply % 4 == 3) fens.push_back(fen_of(pos));
  });
  ASSERT_GE(fens.size(), 2000u);
  Rig<MailboxBoard> m;
  Rig<BitboardBoard> b;
  for (const std::string& fen : fens) {
    ASSERT_TRUE(m.set(fen)) << fen;
    ASSERT_TRUE(b.set(fen)) << fen;
    m.go(3);
    b.go(3);
    EXPECT_EQ(m.ctx->best_move == mailbox::Move{}, b.ctx->best_move == bitboard::Move{}) << fen;
  }
}

}  // namespace search_sweep_test
}  // namespace quenfel::testing
