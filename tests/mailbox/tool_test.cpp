// quenfel-tool eval, run as a program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/tool_run.h"

namespace mailbox_tool_test {

using tool_test::run_tool;
using tool_test::ToolRun;

using tool_test::last_line;


TEST(EvalTool, PrintsTermGroupsAndValue) {
  ToolRun r = run_tool("eval rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(last_line(r.out), "eval 20");
  for (const char* group : {"material", "pawns", "pieces", "kings", "king_safety", "passers", "patterns", "phase 0",
                            "scales 16 16"})
    EXPECT_NE(r.out.find(group), std::string::npos) << group;
  r = run_tool("eval \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -\"");
  EXPECT_EQ(last_line(r.out), "eval -20");
}

TEST(EvalTool, RejectsBadPositions) {
  EXPECT_EQ(run_tool("eval 8/8/8/8 w - -").status, 2);                     // not eight ranks
  EXPECT_EQ(run_tool("eval 8/8/8/8/8/8/8/8 w - -").status, 2);             // no kings
  EXPECT_EQ(run_tool("eval 4k3/8/8/8/8/8/8/R3K3 b - -").status, 0);
  EXPECT_EQ(run_tool("eval 4k3/8/8/8/8/8/8/4K2r w - -").status, 0);        // side to move in check is fine
  EXPECT_EQ(run_tool("eval 4k3/8/8/8/8/8/8/4K2r b - -").status, 2);        // the side not to move in check
  EXPECT_EQ(run_tool("eval").status, 2);
}

}  // namespace mailbox_tool_test
