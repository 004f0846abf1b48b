// quenfel-tool bench, run as a program: the node count is a signature of the search, so two
// runs give the same count, and the output has its fixed shape.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "common/tool_run.h"

namespace tool_bench_test {

using tool_test::run_tool;
using tool_test::ToolRun;

// The node count of the last line "nodes N nps M", or -1.
long long bench_nodes(const std::string& out, int* lines) {
  std::istringstream in(out);
  std::string line, last;
  *lines = 0;
  while (std::getline(in, line)) {
    ++*lines;
    last = line;
  }
  std::istringstream l(last);
  std::string w1, w3;
  long long nodes = -1, nps = -1;
  if (!(l >> w1 >> nodes >> w3 >> nps) || w1 != "nodes" || w3 != "nps") return -1;
  return nodes;
}


TEST(BenchTool, SameNodeCountEveryRunOnBothBoards) {
  for (const char* board : {"", "--board bitboard "}) {
    int lines1 = 0, lines2 = 0;
    const ToolRun a = run_tool(std::string(board) + "bench 4");
    const ToolRun b = run_tool(std::string(board) + "bench 4");
    ASSERT_EQ(a.status, 0) << board;
    const long long n1 = bench_nodes(a.out, &lines1), n2 = bench_nodes(b.out, &lines2);
    EXPECT_GT(n1, 0) << board;
    EXPECT_EQ(n1, n2) << board;
    EXPECT_GE(lines1, 25) << board;  // one line per position, then the total
    EXPECT_EQ(lines1, lines2);
  }
}

TEST(BenchTool, RejectsABadDepth) {
  for (const char* args : {"bench 0", "bench 64", "bench x", "bench 3 4"}) EXPECT_EQ(run_tool(args).status, 2) << args;
}

}  // namespace tool_bench_test
