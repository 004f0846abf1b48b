// The developer tool run as a program on both boards: perft and divide print the same
// counts and the same divide lines (in each board's own order), and both boards reject
// the same input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "common/paths.h"

namespace diff_tool_diff_test {

struct ToolRun {
  int status;
  std::vector<std::string> out;  // standard output lines
  std::string err;
};

ToolRun run_tool(const std::string& board, const std::string& args) {
  static int calls = 0;
  const std::string err_file = std::string(QUENFEL_BUILD_DIR) + "/tool_diff_test." + std::to_string(getpid()) + "." +
                               std::to_string(++calls) + ".err";
  const std::string cmd =
      std::string(QUENFEL_BUILD_DIR) + "/quenfel-tool --board " + board + " " + args + " 2>" + err_file;
  ToolRun r{-1, {}, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    r.out.push_back(s);
  }
  const int raw_status = pclose(p);
  r.status = WIFEXITED(raw_status) ? WEXITSTATUS(raw_status) : -1;
  if (FILE* e = std::fopen(err_file.c_str(), "r")) {
    while (std::fgets(line, sizeof line, e)) r.err += line;
    std::fclose(e);
  }
  std::remove(err_file.c_str());
  return r;
}

struct Case {
  const char* fen;
  int depth;
  long nodes;
};

// Castling both ways, en passant, promotions, checks and pins.
constexpr Case CASES[] = {
    {"startpos", 3, 8902},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2039},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, 2812},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 9467},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 2, 2079},
};

TEST(ToolDiff, PerftAndDivideAgree) {
  for (const Case& c : CASES) {
    const std::string depth = std::to_string(c.depth);
    const std::string fen = std::string("'") + c.fen + "'";
    const ToolRun mp = run_tool("mailbox", "perft " + depth + " " + fen);
    const ToolRun bp = run_tool("bitboard", "perft " + depth + " " + fen);
    ASSERT_EQ(mp.status, 0) << c.fen << mp.err;
    ASSERT_EQ(bp.status, 0) << c.fen << bp.err;
    ASSERT_FALSE(mp.out.empty());
    EXPECT_EQ(mp.out, bp.out) << c.fen;
    EXPECT_EQ(bp.out.back(), "nodes " + std::to_string(c.nodes)) << c.fen;

    ToolRun md = run_tool("mailbox", "divide " + depth + " " + fen);
    ToolRun bd = run_tool("bitboard", "divide " + depth + " " + fen);
    ASSERT_EQ(md.status, 0) << c.fen << md.err;
    ASSERT_EQ(bd.status, 0) << c.fen << bd.err;
    ASSERT_FALSE(bd.out.empty());
    EXPECT_EQ(bd.out.back(), "nodes " + std::to_string(c.nodes)) << c.fen;
    // The boards emit moves in different orders; the lines as a set are the same.
    std::sort(md.out.begin(), md.out.end());
    std::sort(bd.out.begin(), bd.out.end());
    EXPECT_EQ(md.out, bd.out) << c.fen;
  }
}

TEST(ToolDiff, SameRejections) {
  const char* bad[] = {
      "perft 2 8/8/8/8/8/8/8/8 w - -",                                   // no kings
      "perft 2 rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",   // not eight squares a rank
      "perft 1 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",                         // the side not to move in check
      "perft 1 4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1",                  // unreachable material
      "divide 0",
  };
  for (const char* args : bad) {
    const ToolRun m = run_tool("mailbox", args), b = run_tool("bitboard", args);
    EXPECT_EQ(m.status, 2) << args;
    EXPECT_EQ(b.status, 2) << args;
    EXPECT_FALSE(b.err.empty()) << args;
    EXPECT_TRUE(b.out.empty()) << args;
  }
  // Rights the board contradicts are dropped on both, with a note, and perft goes on.
  const char* fen = "'4k3/8/8/8/8/8/8/4K2B w K d6 0 1'";
  const ToolRun m = run_tool("mailbox", std::string("perft 2 ") + fen);
  const ToolRun b = run_tool("bitboard", std::string("perft 2 ") + fen);
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(m.out, b.out);
  EXPECT_FALSE(b.err.empty());
}

}  // namespace diff_tool_diff_test
