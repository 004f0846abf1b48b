// The developer tool's perft and divide, driven as a program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "common/paths.h"

namespace mailbox_tool_perft_test {

struct ToolRun {
  int status;
  std::vector<std::string> out;  // standard output lines
  std::string err;
};

ToolRun run_tool(const std::string& args) {
  static int calls = 0;
  const std::string err_file = std::string(QUENFEL_BUILD_DIR) + "/tool_perft_test." + std::to_string(getpid()) + "." +
                               std::to_string(++calls) + ".err";
  const std::string cmd = std::string(QUENFEL_BUILD_DIR) + "/quenfel-tool " + args + " 2>" + err_file;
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

TEST(ToolPerft, CountsAndDivides) {
  ToolRun r = run_tool("perft 3");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.back(), "nodes 8902");

  r = run_tool("perft 2 startpos");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.back(), "nodes 400");

  // The FEN as separate arguments or as one, with or without the move counters.
  r = run_tool("perft 3 r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.back(), "nodes 97862");
  r = run_tool("perft 2 '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.back(), "nodes 191");

  r = run_tool("divide 2 r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.out.size(), 49u);
  EXPECT_EQ(r.out.back(), "nodes 2039");
  long sum = 0;
  bool castles = false;
  for (std::size_t i = 0; i + 1 < r.out.size(); ++i) {
    char move[8];
    long n = 0;
    ASSERT_EQ(std::sscanf(r.out[i].c_str(), "%7s %ld", move, &n), 2) << r.out[i];
    sum += n;
    castles |= std::string(move) == "e1g1";
  }
  EXPECT_EQ(sum, 2039);
  EXPECT_TRUE(castles);
}

TEST(ToolPerft, RejectsBadInput) {
  const char* bad[] = {
      "perft",                                            // no depth
      "perft x",                                          // not a number
      "perft -1",
      "divide 0",
      "perft 2 8/8/8/8/8/8/8/8 w - -",                    // no kings
      "perft 2 rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // not eight squares a rank
      "perft 2 rnbqkbnr/pppppppp w",                      // too few fields
      "perft 1 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",          // the side not to move is in check
  };
  for (const char* args : bad) {
    const ToolRun r = run_tool(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_FALSE(r.err.empty()) << args;
    for (const std::string& line : r.out) EXPECT_EQ(line.rfind("nodes", 0), std::string::npos) << args;
  }
}

// --chess960: the castling field by rook file, Chess960 castling, and divide writing it as
// the king taking its own rook; on both boards. Without it the field is standard chess's.
TEST(ToolPerft, Chess960Switch) {
  const std::string fen = "4k3/8/8/8/8/8/8/RK5R w HA - 0 1";
  for (const char* board : {"", "--board bitboard "}) {
    ToolRun r = run_tool(std::string(board) + "--chess960 perft 4 bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9");
    ASSERT_EQ(r.status, 0) << board << r.err;
    EXPECT_EQ(r.out.back(), "nodes 326672") << board;
    r = run_tool(std::string(board) + "--chess960 divide 1 " + fen);
    ASSERT_EQ(r.status, 0) << board << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), "b1a1 1"), 1) << board;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), "b1h1 1"), 1) << board;
    r = run_tool(std::string(board) + "divide 1 " + fen);
    ASSERT_EQ(r.status, 0) << board;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), "b1a1 1"), 0) << board;
    EXPECT_NE(r.err.find("castling field dropped"), std::string::npos) << board << r.err;
  }
}

}  // namespace mailbox_tool_perft_test
