// quenfel64 seen from outside: its banner and options, the speed command, and its own
// info line formats.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board_oracle.h"
#include "common/uci_answer.h"
#include "engine_process.h"

namespace uci_quenfel64_test {

using uci_test::EngineProcess;
using Lines = std::vector<std::string>;

// "info time T nodes N nps M" -> N, or -1.
long long speed_nodes(const std::string& line) {
  // The line is read as alternating words and numbers, so "info time 3 nodes 20 nps 6666" yields
  // 20, while a missing field or a non-number fails the extraction and yields -1.
  std::istringstream in(line);
  std::string info, time_w, nodes_w, nps_w;
  long long t = -1, nodes = -1, nps = -1;
  if (!(in >> info >> time_w >> t >> nodes_w >> nodes >> nps_w >> nps)) return -1;
  if (info != "info" || time_w != "time" || nodes_w != "nodes" || nps_w != "nps") return -1;
  // One more word after the nps value rejects the line, so the format is checked to its end.
  std::string rest;
  if (in >> rest) return -1;
  return nodes;
}

// rfind from position 0 can match only at the very start, so the rest of the line is not scanned.
bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }


TEST(Quenfel64, UciBanner) {
  EngineProcess e("", "quenfel64");
  e.send("uci");
  const Lines lines = e.read_until("uciok");
  const Lines expected = quenfel::testing::uci_answer("quenfel64");
  EXPECT_EQ(lines, expected);
  // No MultiPV (an option it does not have, and says so) and no Ponder setting in this build:
  // the lines stay as they are.
  e.send("setoption name MultiPV value 3");
  EXPECT_EQ(e.sync(), Lines{"info string no option named MultiPV"});
  e.send("setoption name Ponder value false");
  e.send("setoption name Threads value 3");
  e.send("setoption name UCI_Chess960 value true");
  e.send("setoption name Move Overhead value 100");
  e.send("uci");
  using quenfel::testing::with_default;
  EXPECT_EQ(e.read_until("uciok"),
            with_default(with_default(with_default(expected, "Threads", "3"), "UCI_Chess960", "true"), "Move Overhead",
                         "100"));
  EXPECT_EQ(e.error_output(), "");
}

TEST(Quenfel64, SpeedCountsTheMoveTreeTwice) {
  struct Case {
    const char* position;
    const char* speed;
    long long nodes;
  } cases[] = {
      {"position startpos", "speed 1", 20},
      {"position startpos", "speed 0", 20},  // below 2 counts the moves
      {"position startpos", "speed 4", 197281},
      {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "speed 3", 97862},
      {"position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "speed 4", 43238},
      {"position fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", "speed 3", 9467},
      {"position fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", "speed 3", 62379},
      // In check at the root (the king may not step along the checking rank), an
      // en-passant capture that would uncover a rook's check, and promotions on both sides
      // with the king beside them.
      {"position fen 4k3/8/8/8/8/8/8/4K2r w - - 0 1", "speed 1", 3},
      {"position fen 4k3/8/8/8/8/8/8/4K2r w - - 0 1", "speed 2", 57},
      {"position fen 3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", "speed 3", 1670},
      {"position fen n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", "speed 3", 9483},
  };
  EngineProcess e("", "quenfel64");
  for (const Case& c : cases) {
    e.send(c.position);
    e.send(c.speed);
    const auto first = e.read_line(60000);
    const auto second = e.read_line(60000);
    ASSERT_TRUE(first && second) << c.speed;
    EXPECT_EQ(speed_nodes(*first), c.nodes) << c.position << " " << c.speed << ": " << *first;
    EXPECT_EQ(speed_nodes(*second), c.nodes) << c.position << " " << c.speed << ": " << *second;
  }
  // Without a number, or with a third word, speed counts nothing and says what it needs.
  e.send("speed");
  e.send("speed 2 now");
  EXPECT_EQ(e.sync(), Lines(2, "info string speed needs a depth from 0 to 30"));
  EXPECT_EQ(e.error_output(), "");
}

TEST(Quenfel64, SearchesAndReportsInItsOwnFormat) {
  EngineProcess e("", "quenfel64");
  e.send("position startpos moves e2e4");
  e.send("go depth 7");
  bool complete = false;
  const Lines lines = e.read_until("bestmove", 60000, &complete);
  // Without a bestmove line, lines.back() below would not be the answer, or lines could be empty.
  ASSERT_TRUE(complete);
  int pv_lines = 0;
  for (const std::string& l : lines) {
    if (starts_with(l, "bestmove")) continue;
    // Requiring depth as the second word rules out currmove lines and lets the third word be read
    // as the depth.
    ASSERT_TRUE(starts_with(l, "info depth ")) << l;
    EXPECT_EQ(l.find("multipv"), std::string::npos) << l;
    std::istringstream in(l);
    std::string w;
    int depth = 0;
    in >> w >> w >> depth;
    // The space before pv keeps a word such as multipv from matching.
    if (l.find(" pv ") != std::string::npos) {
      ++pv_lines;
      // Iterations 1 to 5 must stay silent, so go depth 7 leaves 6 and 7 to report.
      EXPECT_GT(depth, 5) << l;
      EXPECT_TRUE(l.find(" score cp ") != std::string::npos || l.find(" score mate ") != std::string::npos) << l;
    }
  }
  // Guards against the loop passing because no line had a pv.
  EXPECT_GT(pv_lines, 0);
  std::istringstream in(lines.back());
  std::string word, move;
  in >> word >> move;
  // The legal moves are those after e2e4, so a move for White would fail.
  EXPECT_EQ(uci_test::legal_move_texts("startpos", {"e2e4"}).count(move), 1u) << lines.back();
  EXPECT_EQ(e.error_output(), "");
}

TEST(Quenfel64, NoLegalMoveGivesTheNullMove) {
  EngineProcess e("", "quenfel64");
  // Checkmate first: the queen on g7 gives check, covers g8 and h7, and is protected by its king.
  // Then stalemate: the queen on b6 covers a7, b7 and b8 but not a8.
  for (const char* fen : {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "k7/8/1Q6/8/8/8/8/7K b - - 0 1"}) {
    e.send(std::string("position fen ") + fen);
    e.send("go depth 3");
    bool complete = false;
    const Lines lines = e.read_until("bestmove", 20000, &complete);
    ASSERT_TRUE(complete) << fen;
    // Only the last line is compared, so info lines before it are allowed.
    EXPECT_EQ(lines.back(), "bestmove 0000") << fen;
  }
}

}  // namespace uci_quenfel64_test
