// quenfel-tool --board bitboard eval, run as a program: the same report as the mailbox board.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/tool_run.h"

namespace bitboard_eval_tool_test {

using tool_test::run_tool;
using tool_test::ToolRun;

// Runs the tool as a separate program and compares its printed evaluation between the two boards,
// then checks that unusable positions end with status 2. The mailbox run, made without a --board
// option, serves as the reference.
TEST(EvalToolBitboard, SameReportAsTheMailbox) {
  const char* fens[] = {
      "\"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"",
      "\"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\"",
      "\"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1\"",
      "\"2b1k3/pp6/8/8/8/8/PP6/2B1K3 w - -\"",  // opposite bishops: scales 8
      "\"r3k3/8/8/8/8/8/8/R3K3 w - -\"",        // drawn
  };
  for (const char* fen : fens) {
    const ToolRun mailbox = run_tool(std::string("eval ") + fen);
    const ToolRun bitboard = run_tool(std::string("--board bitboard eval ") + fen);
    EXPECT_EQ(bitboard.status, 0) << fen;
    // Equal output alone would also hold if both runs failed in the same way, so success and a
    // real report are required too.
    EXPECT_NE(bitboard.out.find("eval "), std::string::npos) << fen;
    EXPECT_EQ(bitboard.out, mailbox.out) << fen;
  }
  // The newline in the searched text keeps a value such as 200 from matching.
  EXPECT_NE(run_tool("--board bitboard eval rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -").out.find("eval 20\n"),
            std::string::npos);
}

// In order: four ranks instead of eight, no kings, White in check from h1 with Black to move, and
// no position at all.
TEST(EvalToolBitboard, RejectsBadPositions) {
  EXPECT_EQ(run_tool("--board bitboard eval 8/8/8/8 w - -").status, 2);
  EXPECT_EQ(run_tool("--board bitboard eval 8/8/8/8/8/8/8/8 w - -").status, 2);
  EXPECT_EQ(run_tool("--board bitboard eval 4k3/8/8/8/8/8/8/4K2r b - -").status, 2);
  EXPECT_EQ(run_tool("--board bitboard eval").status, 2);
}

}  // namespace bitboard_eval_tool_test
