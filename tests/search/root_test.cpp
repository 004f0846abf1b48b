// Root rules and reports: depth 1, a single legal move, no legal move, the info lines,
// MultiPV and the best-move line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace quenfel::testing {
namespace search_root_test {

// Splits at newlines, which getline removes. Text ending in a newline yields no empty last
// element, so back() is the last line printed; empty text gives an empty vector.
std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST(Root, DepthOneTakesTheBestScoredMove) {
  SearchRig rig;
  // The rook on d5 hangs to the bishop, and only to it.
  ASSERT_TRUE(rig.set("4k3/pp6/8/3r4/8/1B6/PP6/4K3 w - -"));
  rig.go(1);
  EXPECT_EQ(rig.ctx->root_depth, 1);
  // The prefix is exactly 31 characters long and is compared from offset 0, so nothing may be
  // printed before this line.
  EXPECT_EQ(text(rig.ctx->best_move), "b3d5");
  // Iterations up to 5 are silent: the search's one line comes at its end.
  EXPECT_EQ(rig.output().substr(0, 31), "info multipv 1 depth 1 seldepth") << rig.output();
  // The newline straight after the move shows that the variation is one move long and that
  // bestmove carries no ponder move.
  EXPECT_NE(rig.output().find(" pv b3d5\nbestmove b3d5\n"), std::string::npos) << rig.output();
  EXPECT_EQ(rig.ctx->easy_move, 1) << "the capture leads the next move by far more than 150";
  SearchRig quiet;
  quiet.go(1);
  EXPECT_EQ(quiet.ctx->easy_move, 0);
}

TEST(Root, IterationsEndAtDepth63) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("8/8/3k4/8/8/2B5/8/4K3 w - -"));  // dead draw: every iteration is instant
  rig.go(0);
  EXPECT_EQ(rig.ctx->best_score, 0);
  const std::string out = rig.output();
  // The word "time" singles out the line that closes an iteration; the search below leaves it out,
  // so that an iteration 64 merely begun would fail too.
  EXPECT_NE(out.find("info depth 63 time"), std::string::npos);
  EXPECT_EQ(out.find("info depth 64"), std::string::npos);
}

TEST(Root, SearchLeavesThePositionAsItWas) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
  };
  for (const char* fen : fens) {
    SearchRig rig;
    ASSERT_TRUE(rig.set(fen));
    mailbox::recompute_position(rig.pos());
    // This must be a copy: rig.pos() is the position the search works on, and a reference would
    // compare it with itself.
    const Position before = rig.pos();
    rig.go(6);
    const Position& after = rig.pos();
    EXPECT_EQ(std::memcmp(before.board, after.board, sizeof before.board), 0) << fen;
    EXPECT_EQ(before.key, after.key) << fen;
    EXPECT_EQ(before.pawnKey, after.pawnKey) << fen;
    EXPECT_EQ(before.materialKey, after.materialKey) << fen;
    EXPECT_EQ(before.ply, after.ply) << fen;
    EXPECT_EQ(before.rule50, after.rule50) << fen;
    EXPECT_EQ(before.epSquare, after.epSquare) << fen;
    EXPECT_EQ(before.sideToMove, after.sideToMove) << fen;
  }
}

TEST(Root, SingleLegalMoveStopsAtDepthFour) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("k7/8/1K6/8/8/8/8/7R b - -"));  // Kb8 is the only move
  rig.go(0);
  EXPECT_EQ(rig.ctx->root_depth, 4);
  EXPECT_EQ(rig.ctx->limits.depth_limit, 4);
  EXPECT_EQ(text(rig.ctx->best_move), "a8b8");
}

TEST(Root, NoLegalMoveReturnsAtOnce) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -"));
  rig.go(0, true);
  EXPECT_EQ(rig.ctx->best_move, Move{});
  EXPECT_EQ(rig.ctx->nodes.load(), 0u);
  EXPECT_EQ(rig.output(), "info depth 0 score mate 0\n") << "mated, and the move waits for a stop";
  rig.print_bestmove();
  EXPECT_EQ(rig.output(), "info depth 0 score mate 0\nbestmove 0000\n");
}

// Line parsers (sscanf over the exact formats).
bool is_move_text(const std::string& t) {
  // Checks the shape only. The length test comes first and guards the indexing; a fifth character,
  // as in e7e8q, is accepted unchecked, and 0000 is refused because '0' is no file letter.
  return (t.size() == 4 || t.size() == 5) && t[0] >= 'a' && t[0] <= 'h' && t[1] >= '1' && t[1] <= '8' &&
         t[2] >= 'a' && t[2] <= 'h' && t[3] >= '1' && t[3] <= '8';
}
bool iteration_line(const std::string& l, int& depth) {
  int t;
  long long n, nps;
  char rest;
  // The final %c catches trailing text: a fifth conversion makes the result 5 and the line is
  // refused. A bare "info depth 6" converts one number and is refused as well, though depth has
  // been written by then.
  return std::sscanf(l.c_str(), "info depth %d time %d nodes %lld nps %lld%c", &depth, &t, &n, &nps, &rest) == 4;
}
// "info multipv %d depth %d seldepth %d time %d nodes %lld nps %lld score cp %d hashfull %d pv ..."
bool pv_line(const std::string& l, int& index, int& depth, std::string& first) {
  int sel, t, score, full, consumed = 0;
  long long n, nps;
  // %n is not counted in the result, so 8 conversions alone do not prove that " pv " matched;
  // consumed staying 0 reveals that it did not. Otherwise it is the offset of the first move.
  if (std::sscanf(l.c_str(), "info multipv %d depth %d seldepth %d time %d nodes %lld nps %lld score cp %d hashfull %d pv %n",
                  &index, &depth, &sel, &t, &n, &nps, &score, &full, &consumed) != 8 ||
      consumed == 0)
    return false;
  std::istringstream in(l.substr(consumed));
  std::string mv;
  bool any = false;
  while (in >> mv) {
    if (!is_move_text(mv)) return false;
    if (!any) first = mv;
    any = true;
  }
  // A line with an empty variation is refused.
  return any;
}
bool currmove_line(const std::string& l) {
  char mv[8];
  int number;
  // %7s leaves room for the terminator in mv[8].
  return std::sscanf(l.c_str(), "info currmove %7s currmovenumber %d", mv, &number) == 2 && is_move_text(mv);
}

TEST(Root, ReportsFromDepthSix) {
  SearchRig rig;
  rig.go(7);
  const std::vector<std::string> out = lines_of(rig.output());
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front(), "info depth 6");
  int iterations = 0, pv_lines = 0;
  for (const std::string& l : out) {
    int depth = 0, index = 0;
    std::string first;
    if (l == "info depth 6" || l == "info depth 7" || currmove_line(l) || l.rfind("bestmove ", 0) == 0) continue;
    if (iteration_line(l, depth)) {
      ++iterations;
      EXPECT_GE(depth, 6);
    } else if (pv_line(l, index, depth, first)) {
      ++pv_lines;
      EXPECT_EQ(index, 1);
      EXPECT_GE(depth, 6);
    } else {
      ADD_FAILURE() << "unexpected line: " << l;
    }
  }
  EXPECT_EQ(iterations, 2);
  EXPECT_GE(pv_lines, 2);
  // The first root move of an iteration is always announced.
  EXPECT_NE(rig.output().find("currmovenumber 1\n"), std::string::npos);

  // bestmove names the table's reply as the ponder move.
  rig.print_bestmove();
  const std::string last = lines_of(rig.output()).back();
  char best[8], ponder[8];
  ASSERT_EQ(std::sscanf(last.c_str(), "bestmove %7s ponder %7s", best, ponder), 2) << last;
  EXPECT_EQ(best, text(rig.ctx->best_move));
  EXPECT_TRUE(is_move_text(ponder));
  // With an empty table there is no reply to ponder on.
  rig.tt.clear();
  rig.print_bestmove();
  EXPECT_EQ(lines_of(rig.output()).back(), "bestmove " + text(rig.ctx->best_move));
}

TEST(Root, MultiPvReportsDistinctLines) {
  SearchRig rig;
  rig.options.multipv_count = 3;
  rig.go(6);
  // Every report holds all three lines, each with a move of its own: depth 6's so far, then
  // depth 5's.
  int report_lines = 0, reports = 0;
  std::set<std::string> firsts;
  for (const std::string& l : lines_of(rig.output())) {
    int index = 0, depth = 0;
    std::string first;
    if (!pv_line(l, index, depth, first)) continue;
    EXPECT_TRUE(depth == 6 || depth == 5) << l;
    if (index == 1) {
      if (reports++ > 0) {
        EXPECT_EQ(report_lines, 3);
      }
      report_lines = 0;
      firsts.clear();
    }
    EXPECT_EQ(index, ++report_lines) << l;
    EXPECT_TRUE(firsts.insert(first).second) << "a first move twice in one report: " << l;
  }
  EXPECT_GE(reports, 3);
  EXPECT_EQ(report_lines, 3) << "the last report reprints all three lines";
  std::set<std::string> reported;
  for (int i = 0; i < 3; ++i) reported.insert(text(rig.ctx->line_moves[i]));
  EXPECT_EQ(reported.size(), 3u);
  EXPECT_EQ(text(rig.ctx->best_move), text(rig.ctx->line_moves[0]));
}

}  // namespace search_root_test
}  // namespace quenfel::testing
