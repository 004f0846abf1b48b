// Draw rules: repetition inside the rule50 window, the fifty-move rule and its checkmate
// exception, dead material; and the mate-score conversions.
#include <gtest/gtest.h>

#include "harness.h"

namespace quenfel::testing {
namespace search_draw_test {

TEST(Scores, TableFormConversions) {
  struct Case { int score, ply, stored; };
  const Case cases[] = {
      {29990, 6, 29996}, {-29990, 6, -29996}, {100, 6, 100}, {-29744, 9, -29744},
      {29744, 9, 29744}, {29745, 1, 29746}, {0, 20, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(score_to_tt(c.score, c.ply), c.stored) << c.score;
    EXPECT_EQ(score_from_tt(c.stored, c.ply), c.score) << c.score;
  }
  EXPECT_EQ(score_from_tt(29996, 2), 29994);
}

TEST(Scores, ReportedValues) {
  struct Case { int score, full, narrow; };  // quenfel32 and quenfel64 reports
  const Case cases[] = {
      {29999, 1, 1}, {29997, 2, 2}, {29995, 3, 3}, {29990, 5, 5}, {-29998, -1, -1}, {-29996, -2, -2},
      {-29990, -5, -5}, {-29999, 0, -1}, {-29997, -1, -2}, {100, 130, 130}, {-55, -71, -71}, {29744, 38667, 38667},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell::reported_score(shell::QUENFEL32_DIALECT, c.score), c.full) << c.score;
    EXPECT_EQ(shell::reported_score(shell::QUENFEL64_DIALECT, c.score), c.narrow) << c.score;
  }
}

// Knights out and back: after four plies the start position is on the board again.
void shuffle_knights(Position& pos, int plies) {
  const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < plies; ++i) {
    mailbox::UndoRecord undo;
    const Move m = parse(pos, moves[i % 4]);
    if (pos.sideToMove == WHITE) mailbox::make_move<WHITE>(pos, undo, m);
    else mailbox::make_move<BLACK>(pos, undo, m);
  }
}

TEST(Draws, RepetitionWindow) {
  SearchRig rig;
  Position& pos = rig.pos();
  shuffle_knights(pos, 4);
  ASSERT_EQ(pos.rule50, 4);
  EXPECT_TRUE(repetition(pos));
  // Never two plies back, never beyond rule50.
  struct Case { int distance, rule50; bool draw; };
  const Case cases[] = {{2, 3, false}, {2, 10, false}, {4, 4, true}, {4, 3, false}, {6, 6, true}, {6, 5, false}, {3, 9, false}};
  for (const Case& c : cases) {
    SearchRig r;
    Position& p = r.pos();
    shuffle_knights(p, 1);  // a position that has not occurred before
    for (int i = 0; i < 8; ++i) p.keyHistory[p.ply + i] = 0x1234 + i;
    p.ply += 8;
    p.rule50 = c.rule50;
    p.keyHistory[p.ply - c.distance] = full_key(p);
    EXPECT_EQ(repetition(p), c.draw) << c.distance << " " << c.rule50;
  }
}

// A half-move clock read from a FEN can be larger than the history: only the positions the
// engine has seen are compared, the FEN position itself included.
TEST(Draws, ClockLargerThanTheHistory) {
  SearchRig rig;
  Position& pos = rig.pos();
  ASSERT_TRUE(rig.set("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
  pos.rule50 = 90;
  ASSERT_EQ(pos.ply, 0);
  EXPECT_FALSE(repetition(pos));
  shuffle_knights(pos, 4);
  ASSERT_EQ(pos.ply, 4);
  EXPECT_TRUE(repetition(pos));
  Move best{};
  EXPECT_EQ(search<WHITE>(*rig.ctx, 12, 1, 0, -MATE, MATE, 0, best), 0);
}

TEST(Draws, RepetitionScoresZeroInTheSearch) {
  SearchRig rig;
  Position& pos = rig.pos();
  shuffle_knights(pos, 4);
  Move best{};
  rig.ctx->nodes.store(0);
  EXPECT_EQ(search<WHITE>(*rig.ctx, 12, 1, 0, -MATE, MATE, 0, best), 0);
  EXPECT_EQ(rig.ctx->nodes.load(), 1u);
  EXPECT_EQ(qsearch<WHITE>(*rig.ctx, 0, 1, 0, 50, 60), 0);
}

TEST(Draws, FiftyMoveRuleAndCheckmateAtExactly100) {
  // Fool's mate: White is checkmated.
  const char* mated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -";
  // Black's queen checks from h4 but g3 blocks.
  const char* check = "rnb1kbnr/pppp1ppp/8/4p3/7q/5P2/PPPPP1PP/RNBQKBNR w KQkq -";
  const char* quiet = "rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR w KQkq -";
  struct Case { const char* fen; int rule50; int want; };
  const Case cases[] = {
      {mated, 100, 2 - MATE}, {mated, 101, 0}, {mated, 99, 2 - MATE}, {check, 100, 0}, {quiet, 100, 0}, {quiet, 140, 0},
  };
  for (const Case& c : cases) {
    SearchRig rig;
    ASSERT_TRUE(rig.set(c.fen));
    rig.pos().rule50 = c.rule50;
    const int in_check = mailbox::in_check<WHITE>(rig.pos()) ? 1 : 0;
    Move best{};
    EXPECT_EQ(search<WHITE>(*rig.ctx, 8, 2, in_check, -MATE, MATE, 0, best), c.want) << c.fen << " " << c.rule50;
    EXPECT_EQ(qsearch<WHITE>(*rig.ctx, 0, 2, in_check, -MATE, MATE), c.want) << c.fen << " " << c.rule50;
    if (c.rule50 >= 100) {
      const int want_draw = c.want == 0 ? 1 : 0;
      EXPECT_EQ((fifty_move_draw<WHITE, Board>(rig.pos())), want_draw);
    }
  }
}

TEST(Draws, DeadMaterialIsDrawnWithoutSearching) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("8/8/3k4/8/8/2B5/8/4K3 w - -"));
  Move best{};
  rig.ctx->nodes.store(0);
  EXPECT_EQ(search<WHITE>(*rig.ctx, 20, 1, 0, -MATE, MATE, 0, best), 0);
  EXPECT_EQ(rig.ctx->nodes.load(), 1u);
  EXPECT_EQ(best, Move{});
}

}  // namespace search_draw_test
}  // namespace quenfel::testing
