// Root rules and reports: depth 1, a single legal move, no legal move, the info lines,
// MultiPV and the best-move line.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace quenfel::testing {
namespace {

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST(Root, DepthOneTakesTheBestScoredMove) {
  SearchRig rig;
  // The rook on d5 hangs to the bishop, and only to it.
  ASSERT_TRUE(rig.set("4k3/8/8/3r4/8/1B6/8/4K3 w - -"));
  rig.go(1);
  EXPECT_EQ(rig.ctx->root_depth, 1);
  EXPECT_EQ(text(rig.ctx->best_move), "b3d5");
  EXPECT_EQ(rig.output(), "") << "iterations up to 5 are silent";
}

TEST(Root, SingleLegalMoveStopsAtDepthFour) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("k7/8/1K6/8/8/8/8/7R b - -"));  // Kb8 is the only move
  rig.go(0);
  EXPECT_EQ(rig.ctx->root_depth, 4);
  EXPECT_EQ(rig.ctx->depth_limit, 4);
  EXPECT_EQ(text(rig.ctx->best_move), "a8b8");
}

TEST(Root, NoLegalMoveReturnsAtOnce) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -"));
  rig.go(0, true);
  EXPECT_EQ(rig.ctx->best_move, Move{});
  EXPECT_EQ(rig.ctx->nodes.load(), 0u);
  print_bestmove(*rig.ctx);
  EXPECT_EQ(rig.output(), "bestmove 0000\n");
}

TEST(Root, ReportsFromDepthSix) {
  SearchRig rig;
  rig.go(7);
  const std::vector<std::string> out = lines_of(rig.output());
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front(), "info depth 6");
  const std::regex iteration(R"(info depth (\d+) time \d+ nodes \d+ nps \d+)");
  const std::regex line(R"(info multipv 1 depth (\d+) time \d+ nodes \d+ nps \d+ score cp -?\d+ pv [a-h1-8qrbn ]+)");
  const std::regex currmove(R"(info currmove [a-h][1-8][a-h][1-8] currmovenumber \d+)");
  int iterations = 0, pv_lines = 0;
  for (const std::string& l : out) {
    std::smatch m;
    if (std::regex_match(l, m, iteration)) {
      ++iterations;
      EXPECT_GE(std::stoi(m[1]), 6);
    } else if (std::regex_match(l, m, line)) {
      ++pv_lines;
      EXPECT_GE(std::stoi(m[1]), 6);
    } else if (!std::regex_match(l, currmove) && l != "info depth 6" && l != "info depth 7") {
      ADD_FAILURE() << "unexpected line: " << l;
    }
  }
  EXPECT_EQ(iterations, 2);
  EXPECT_GE(pv_lines, 2);
  // The first root move of an iteration is always announced.
  EXPECT_NE(rig.output().find("currmovenumber 1\n"), std::string::npos);

  // bestmove names the table's reply as the ponder move.
  print_bestmove(*rig.ctx);
  const std::vector<std::string> after = lines_of(rig.output());
  const std::regex best(R"(bestmove ([a-h][1-8][a-h][1-8]) ponder [a-h][1-8][a-h][1-8])");
  std::smatch bm;
  ASSERT_TRUE(std::regex_match(after.back(), bm, best)) << after.back();
  EXPECT_EQ(bm[1].str(), text(rig.ctx->best_move));
  // With an empty table there is no reply to ponder on.
  rig.tt.clear();
  print_bestmove(*rig.ctx);
  EXPECT_EQ(lines_of(rig.output()).back(), "bestmove " + text(rig.ctx->best_move));
}

TEST(Root, MultiPvReportsDistinctLines) {
  SearchRig rig;
  rig.options.multipv_count = 3;
  rig.go(6);
  const std::regex line(R"(info multipv (\d) depth 6 time \d+ nodes \d+ nps \d+ score cp -?\d+ pv ([a-h][1-8][a-h][1-8]).*)");
  std::set<std::string> firsts;
  int last_report_lines = 0, max_index = 0;
  for (const std::string& l : lines_of(rig.output())) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    const int index = std::stoi(m[1]);
    if (index == 1) last_report_lines = 0;
    ++last_report_lines;
    if (index > max_index) max_index = index;
    firsts.insert(m[2]);
  }
  EXPECT_EQ(max_index, 3);
  EXPECT_EQ(last_report_lines, 3) << "the last report reprints all three lines";
  std::set<std::string> reported;
  for (int i = 0; i < 3; ++i) reported.insert(text(rig.ctx->reported_moves[i]));
  EXPECT_EQ(reported.size(), 3u);
  EXPECT_EQ(text(rig.ctx->best_move), text(rig.ctx->reported_moves[0]));
}

}  // namespace
}  // namespace quenfel::testing
