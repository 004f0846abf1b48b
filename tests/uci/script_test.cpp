// The programs driven as scripts and careless users drive them: lines piped without waiting
// for the answer, limits without a number, command files with the end of input behind them,
// NUL bytes, option values of any spelling. Nothing read is dropped without a word, and no
// finite command searches without end. Both programs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_process.h"

namespace uci_script_test {

using uci_test::EngineProcess;
using uci_test::TempFile;
using Lines = std::vector<std::string>;

constexpr int QUIET_MS = 300;
const char* const PROGRAMS[] = {"quenfel32", "quenfel64"};

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

Lines infos_only(const Lines& lines, const std::string& prefix = "info string") {
  Lines out;
  for (const std::string& l : lines)
    if (starts_with(l, prefix)) out.push_back(l);
  return out;
}

bool exits_cleanly(EngineProcess& e) {
  int status = -1;
  return e.wait_exit(5000, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A line read during a search and dropped says so, naming its first word; stop, ponderhit,
// quit and isready act as before.
TEST(Scripts, LinesDroppedDuringASearchAreNamed) {
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    e.send("position startpos");
    e.send("go infinite");
    for (const char* line : {"position startpos moves e2e4", "go depth 3", "setoption name Hash value 32",
                             "stop now", "ucinewgame", " \t ", "uci"})
      e.send(line);
    const Lines dropped = e.sync();
    EXPECT_EQ(infos_only(dropped), (Lines{"info string position ignored: a search is running, send stop first",
                                          "info string go ignored: a search is running, send stop first",
                                          "info string setoption ignored: a search is running, send stop first",
                                          "info string stop ignored: a search is running, send stop first",
                                          "info string ucinewgame ignored: a search is running, send stop first",
                                          "info string uci ignored: a search is running, send stop first"}))
        << program;
    e.send("stop");
    const Lines answer = e.read_until("bestmove", 10000);
    ASSERT_FALSE(answer.empty()) << program;
    EXPECT_EQ(e.sync(), Lines{}) << program;
    e.send("uci");
    const Lines banner = e.read_until("uciok");
    EXPECT_NE(std::find(banner.begin(), banner.end(), "option name Hash type spin default 16 min 16 max 512"),
              banner.end())
        << program << ": the dropped setoption changed nothing";
  }
}

// A script that pipes two searches without waiting for the first answer gets one answer and a
// note for each line the first search dropped.
TEST(Scripts, APipedSecondSearchIsNamedNotLost) {
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    e.send_raw("position startpos\ngo depth 8\nposition startpos moves e2e4\ngo depth 8\n");
    e.close_stdin();
    const Lines lines = e.read_until("bestmove", 60000);
    EXPECT_EQ(infos_only(lines), (Lines{"info string position ignored: a search is running, send stop first",
                                        "info string go ignored: a search is running, send stop first"}))
        << program;
    EXPECT_TRUE(exits_cleanly(e)) << program;
  }
}

// A depth, node count, mate distance or move time that is zero, negative, missing or not a
// whole number ends the search after its first iteration, and so does the mover's clock
// when it is (an empty clock); a missing or bad number is named.
TEST(Scripts, NoFiniteCommandSearchesWithoutEnd) {
  struct Case { const char* go; Lines notes; };
  const Case cases[] = {
      {"go depth -1", {}},
      {"go depth 0", {}},
      {"go nodes 0", {}},
      {"go nodes -5", {}},
      {"go mate 0", {}},
      {"go mate -3", {}},
      {"go movetime 0", {}},
      {"go movetime -5", {}},
      {"go depth", {"info string go: depth has no value, the search ends after its first iteration"}},
      {"go nodes", {"info string go: nodes has no value, the search ends after its first iteration"}},
      {"go movetime", {"info string go: movetime has no value, the search ends after its first iteration"}},
      {"go mate x", {"info string go: mate x is not a whole number, the search ends after its first iteration"}},
      {"go depth 3.5", {"info string go: depth 3.5 is not a whole number, the search ends after its first iteration"}},
      {"go btime", {"info string go: btime has no value, it counts as an empty clock"}},
      {"go btime 3e5 wtime 3e5",
       {"info string go: btime 3e5 is not a whole number, it counts as an empty clock",
        "info string go: wtime 3e5 is not a whole number, it counts as an empty clock"}},
      {"go btime depth 6", {"info string go: btime has no value, it counts as an empty clock"}},
      {"go btime -1", {}},
      {"go depth 1 depth x", {"info string go: depth x is not a whole number, the search ends after its first iteration",
                              "info string go: depth given twice, the last one counts"}},
  };
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    e.send("position startpos moves e2e4");
    for (const Case& c : cases) {
      e.send(c.go);
      bool complete = false;
      const Lines lines = e.read_until("bestmove", 10000, &complete);
      ASSERT_TRUE(complete) << program << " " << c.go << ": no answer without a stop";
      EXPECT_EQ(infos_only(lines), c.notes) << program << " " << c.go;
      // The answer's line comes from the first iteration.
      const Lines scored = infos_only(lines, program == std::string("quenfel32") ? "info multipv 1 depth 1 "
                                                                                 : "info depth 1 ");
      EXPECT_EQ(scored.size(), 1u) << program << " " << c.go;
    }
  }
}

// A limit given twice counts with its last value, and a note names the repeat: the first
// value here would take far longer.
TEST(Scripts, ARepeatedLimitCountsWithItsLastValue) {
  struct Case { const char* go; const char* note; const char* last_depth; };  // last_depth: the deepest line's
  const Case cases[] = {
      {"go movetime 600000 movetime 1", "info string go: movetime given twice, the last value (1) counts", nullptr},
      {"go wtime 600000 btime 600000 wtime 0", "info string go: wtime given twice, the last value (0) counts", nullptr},
      {"go nodes 900000000 nodes 500", "info string go: nodes given twice, the last value (500) counts", nullptr},
      {"go depth 40 depth 3", "info string go: depth given twice, the last value (3) counts", "3"},
      {"go depth 2 depth 1 depth 3", "info string go: depth given 3 times, the last value (3) counts", "3"},
  };
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    e.send("position startpos");
    for (const Case& c : cases) {
      e.send(c.go);
      bool complete = false;
      const Lines lines = e.read_until("bestmove", 30000, &complete);
      ASSERT_TRUE(complete) << program << " " << c.go << ": the first value counted";
      EXPECT_EQ(infos_only(lines), Lines{c.note}) << program << " " << c.go;
      if (c.last_depth != nullptr) {
        const std::string prefix = program == std::string("quenfel32") ? "info multipv 1 depth " : "info depth ";
        EXPECT_EQ(infos_only(lines, prefix + c.last_depth + " ").size(), 1u) << program << " " << c.go;
        EXPECT_TRUE(infos_only(lines, prefix + "4 ").empty()) << program << " " << c.go;
      }
    }
  }
}

// With infinite or ponder, a depth, a node count and a mate distance end the iterations, and
// the move waits for stop or ponderhit.
TEST(Scripts, LimitsEndTheIterationsOfAnInfiniteSearchAndTheMoveWaits) {
  struct Case { const char* position; const char* go; const char* release; };
  const Case cases[] = {
      {"position startpos", "go infinite depth 2", "stop"},
      {"position startpos", "go ponder depth 2", "ponderhit"},
      {"position startpos", "go infinite nodes 3000", "stop"},
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go infinite mate 1", "stop"},
  };
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    for (const Case& c : cases) {
      e.send(c.position);
      e.send(c.go);
      // The search ends by itself: the loop answers isready, and no best move comes.
      std::this_thread::sleep_for(std::chrono::milliseconds(QUIET_MS));
      const Lines before = e.sync();
      for (const std::string& l : before) EXPECT_FALSE(starts_with(l, "bestmove")) << program << " " << c.go;
      e.send("isready");
      EXPECT_EQ(e.read_line(), "readyok") << program << " " << c.go;
      e.send(c.release);
      const auto answer = e.read_line();
      ASSERT_TRUE(answer) << program << " " << c.go;
      EXPECT_TRUE(starts_with(*answer, "bestmove ")) << program << " " << c.go << ": " << *answer;
    }
  }
}

// A command file runs whole even when the end of standard input comes during its first search;
// a quit on standard input ends it between its lines (during a search: Search tests).
TEST(Scripts, CommandFilesAndStandardInput) {
  TempFile searches("position startpos\ngo depth 7\nposition startpos moves e2e4\ngo depth 7\ngo infinite\nisready\n");
  std::string many;
  for (int i = 0; i < 200000; ++i) many += "isready\n";
  TempFile answers(many);
  for (const char* program : PROGRAMS) {
    {
      EngineProcess e("", program);
      e.send("file " + searches.path());
      e.close_stdin();
      Lines lines = e.read_until("readyok", 60000);
      int bestmoves = 0;
      for (const std::string& l : lines) bestmoves += starts_with(l, "bestmove ");
      EXPECT_EQ(bestmoves, 3) << program << ": the end of input ends go infinite, and the file goes on";
      EXPECT_TRUE(exits_cleanly(e)) << program;
    }
    {
      EngineProcess e("", program);
      e.send("file " + answers.path());
      e.send("quit");
      int readyoks = 0;
      while (auto l = e.read_line(2000)) readyoks += *l == "readyok";
      EXPECT_LT(readyoks, 200000) << program << ": the quit waiting on standard input ended the file";
      EXPECT_TRUE(exits_cleanly(e)) << program;
    }
  }
}

// A line with a NUL byte is dropped whole, with a note, as a line too long is.
TEST(Scripts, LinesWithANulByteAreDropped) {
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    e.send("position startpos");
    e.send_raw(std::string("position startpos moves e2e4\0 e7e5\n", 36));
    e.send_raw(std::string("\0isready\n", 9));
    EXPECT_EQ(e.sync(), (Lines{"info string input line with a NUL byte ignored",
                               "info string input line with a NUL byte ignored"}))
        << program;
    e.send("go perft 1");
    const Lines perft = e.read_until("Nodes searched", 10000);
    ASSERT_FALSE(perft.empty()) << program;
    EXPECT_EQ(perft.back(), "Nodes searched: 20") << program << ": the position is still the start";
  }
}

// Option names and true/false are matched without regard to case, in both programs; a value
// that is no whole number leaves the option alone, with a note.
TEST(Scripts, OptionValuesInAnySpelling) {
  struct Case { const char* line; Lines notes; const char* shown; };
  const Case cases[] = {
      {"setoption name hash value 32", {}, "option name Hash type spin default 32 min 16 max 512"},
      {"setoption name Hash value true", {"info string Hash needs a whole number, not 'true': it stays 32"},
       "option name Hash type spin default 32 min 16 max 512"},
      {"setoption name UCI_ShowWDL value TRUE", {}, "option name UCI_ShowWDL type check default true"},
      {"setoption name natural PACE value False", {}, "option name Natural Pace type check default false"},
      {"setoption name uci_elo value 1e9", {"info string UCI_Elo needs a whole number, not '1e9': it stays 1350"},
       "option name UCI_Elo type spin default 1350 min 1350 max 2100"},
      {"setoption name UCI_ELO value 1700", {}, "option name UCI_Elo type spin default 1700 min 1350 max 2100"},
  };
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    for (const Case& c : cases) {
      e.send(c.line);
      EXPECT_EQ(e.sync(), c.notes) << program << " " << c.line;
      e.send("uci");
      const Lines banner = e.read_until("uciok");
      EXPECT_NE(std::find(banner.begin(), banner.end(), c.shown), banner.end()) << program << " " << c.line;
    }
  }
}

// With UCI_Chess960, every castling letter that names nothing is named in a note: the king's
// own file, and the second letter for one castling (whichever of the two is not kept).
TEST(Scripts, CastlingLettersThatNameNothingAreNamed) {
  struct Case { const char* fen; Lines notes; };
  const std::string king_file = "info string fen corrected: castling letter ? dropped: it names the king's own file";
  const std::string twice = "info string fen corrected: castling letter ? dropped: another letter names that castling";
  auto note = [](std::string text, char letter) { text[text.find('?')] = letter; return text; };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w E - 0 1", {note(king_file, 'E')}},
      {"4k3/8/8/8/8/8/8/R3K2R w Ee - 0 1", {note(king_file, 'E'), note(king_file, 'e')}},
      {"4k3/8/8/8/8/8/8/RR2K2R w AB - 0 1", {note(twice, 'B')}},
      {"4k3/8/8/8/8/8/8/RR2K2R w QA - 0 1", {note(twice, 'Q')}},
      {"4k3/8/8/8/8/8/8/RR2K2R w BA - 0 1", {note(twice, 'A')}},
      {"4k3/8/8/8/8/8/8/RR2K2R w QB - 0 1", {note(twice, 'Q')}},
      {"4k3/8/8/8/8/8/8/RR2K2R w BQ - 0 1", {note(twice, 'Q')}},
      {"4k3/8/8/8/8/8/8/RR2K2R w BHk - 0 1",
       {"info string fen corrected: castling right k dropped: king or rook not on its home square"}},
  };
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    e.send("setoption name UCI_Chess960 value true");
    for (const Case& c : cases) {
      e.send(std::string("position fen ") + c.fen);
      EXPECT_EQ(e.sync(), c.notes) << program << " " << c.fen;
    }
  }
}

// No legal move list holds one text twice, whether UCI_Chess960 is on or off: off, a
// castling whose king moves one square or none is written as the king taking its rook.
TEST(Scripts, NoTwoMovesShareAText) {
  struct Case { const char* fen; const char* castling_off; };
  const Case cases[] = {
      {"rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1", "b1a1"},   // the a-side castling would be b1c1
      {"4k3/8/8/8/8/8/8/5K1R w H - 0 1", "f1h1"},       // f1g1 is a king step too
      {"1r4kr/8/8/8/8/8/8/1R4KR w BHbh - 0 1", "g1h1"}, // the king stays on g1
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1"},     // standard castling stays the king's move
  };
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    for (const Case& c : cases) {
      for (const char* on : {"true", "false"}) {
        e.send("setoption name UCI_Chess960 value true");
        e.send(std::string("position fen ") + c.fen);
        e.send(std::string("setoption name UCI_Chess960 value ") + on);
        e.send("go perft 1");
        const Lines lines = e.read_until("Nodes searched", 10000);
        ASSERT_FALSE(lines.empty()) << program << " " << c.fen;
        std::vector<std::string> texts;
        for (const std::string& l : lines)
          if (l.find(": ") != std::string::npos && !starts_with(l, "Nodes")) texts.push_back(l.substr(0, l.find(':')));
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end()) << program << " " << c.fen << " " << on;
        if (on == std::string("false")) {
          EXPECT_TRUE(std::binary_search(texts.begin(), texts.end(), c.castling_off)) << program << " " << c.fen;
        }
        e.sync();
      }
    }
  }
}

}  // namespace uci_script_test
