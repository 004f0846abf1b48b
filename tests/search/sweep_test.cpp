// Short searches over many positions on both boards. In the sanitizer build these are what
// reaches the rare paths of the search (a null move verified in a stalemate, cut-offs by
// move 0), where a table index out of range would be reported.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bitboard/board/notation.h"
#include "common/fen_text.h"
#include "common/random_games.h"
#include "bitboard/eval/evaluate.h"
#include "mailbox/eval/evaluate.h"
#include "harness.h"
#include "bitboard/board.h"
#include "mailbox/board.h"

namespace quenfel::testing {
namespace {

void init_both_boards() {
  static const bool done = [] {
    mailbox::init_engine_tables();
    bitboard::init_engine_tables();
    return true;
  }();
  (void)done;
}

// One thread's search on board B, started as the tool's bench starts it.
template <class B> struct Rig {
  TransTable tt;
  Options options;
  SearchShared<B> shared;
  std::unique_ptr<SearchContext<B>> ctx = std::make_unique<SearchContext<B>>();

  Rig() {
    tt.allocate(16);
    shared.tt = &tt;
    shared.options = &options;
    shared.out = std::fopen("/dev/null", "w");
    ctx->thread_index = 3;
    ctx->shared = &shared;
    ctx->material_table = B::new_material_table();
    ctx->pawn_table = B::new_pawn_table();
  }
  ~Rig() { std::fclose(shared.out); }

  bool set(const std::string& fen) {
    const Fen f(fen);
    return read_fen(ctx->pos, f.placement.c_str(), f.side.c_str(), f.castling.c_str(), f.ep.c_str()) &&
           position_problem(ctx->pos) == nullptr;
  }

  void search(int depth) {
    SearchLimits limits;
    limits.depth_limited = true;
    limits.depth_limit = depth;
    start_search(*ctx, limits);
  }

  struct Fen {
    std::string placement, side = "w", castling = "-", ep = "-";
    explicit Fen(const std::string& fen) {
      std::istringstream in(fen);
      in >> placement >> side >> castling >> ep;
    }
  };
};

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
  init_both_boards();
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

template <class B> void search_stalemate_verifications() {
  Rig<B> rig;
  for (const char* fen : StalemateVerifications) {
    ASSERT_TRUE(rig.set(fen)) << fen;
    rig.search(14);
    EXPECT_NE(rig.ctx->best_move, typename B::Move{}) << fen;
  }
}

TEST(Sweep, NullMoveVerifiedInAStalemateMailbox) {
  init_both_boards();
  search_stalemate_verifications<MailboxBoard>();
}

TEST(Sweep, NullMoveVerifiedInAStalemateBitboard) {
  init_both_boards();
  search_stalemate_verifications<BitboardBoard>();
}

// Positions along seeded random games, every fourth one searched to depth 3 on both boards
// with one table and one set of caches per board, as a game would use them.
TEST(Sweep, ShortSearchesAlongRandomGamesOnBothBoards) {
  init_both_boards();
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
    m.search(3);
    b.search(3);
    EXPECT_EQ(m.ctx->best_move == mailbox::Move{}, b.ctx->best_move == bitboard::Move{}) << fen;
  }
}

}  // namespace
}  // namespace quenfel::testing
