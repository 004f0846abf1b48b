#include "shell/go.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell_go_test {

using quenfel::shell::parse_go;
using quenfel::shell::parse_number;
using quenfel::time_budget;

TEST(ParseNumber, LeadingDigitsSignAndSaturation) {
  struct Case { const char* text; int value; };
  const Case cases[] = {
      {"0", 0},          {"64", 64},           {"64abc", 64},           {"abc", 0},
      {"", 0},           {"-250", -250},       {"+7", 7},               {"--3", 0},
      {"12 3", 12},      {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
      {"2147483647", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(TimeBudget, ClocksFromTheProtocolExamples) {
  struct Case { int time, inc, movestogo, movetime; bool limited; int target, max; };
  const Case cases[] = {
      {60000, -1, -1, -1, true, 2240, 28000},   // sudden death, no increment
      {60000, 1000, 10, -1, true, 6500, 32500},  // increment and moves to go
      {1000, -1, -1, -1, true, 0, 0},           // nothing left over the reserve
      {-1, -1, -1, 1000, true, 5000, 1000},     // fixed time per move
      {60000, -1, 40, -1, true, 2240, 28000},   // more than 25 moves to go plan for 25
      {60000, -1, 25, -1, true, 2240, 28000},
      {60000, -1, 1, -1, true, 56000, 56000},   // last move before the control
      {60000, -5, -1, -1, true, 2240, 28000},   // negative increment counts as none
      {500, 100000, 5, -1, true, 325, 325},      // the target never exceeds the reserve
      {-1, 1000, -1, -1, false, 0, 0},          // no clock at all
      {60000, -1, -1, 0, true, 0, 0},           // movetime 0 wins over the clock
      {2147483647, -1, -1, -1, true, 81604338, 1020054232},  // no 32-bit overflow
  };
  for (const Case& c : cases) {
    auto b = time_budget(c.time, c.inc, c.movestogo, c.movetime);
    EXPECT_EQ(b.time_limited, c.limited) << c.time << ' ' << c.inc << ' ' << c.movestogo << ' ' << c.movetime;
    EXPECT_EQ(b.target_time, c.target) << c.time << ' ' << c.inc << ' ' << c.movestogo << ' ' << c.movetime;
    EXPECT_EQ(b.max_time, c.max) << c.time << ' ' << c.inc << ' ' << c.movestogo << ' ' << c.movetime;
  }
}

std::vector<std::string_view> split(const std::string& s, std::vector<std::string>& store) {
  store.clear();
  std::string cur;
  for (char ch : s) {
    if (ch == ' ') {
      if (!cur.empty()) store.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) store.push_back(cur);
  return {store.begin(), store.end()};
}

TEST(ParseGo, KeywordsAndSides) {
  struct Case {
    const char* line;
    bool white;
    int wait, depth_limited, depth, limited, target, max;
    int overhead = 0;  // Move Overhead, ms
  };
  const Case cases[] = {
      {"go depth 5", true, 0, 1, 5, 0, 0, 0},
      {"go infinite", true, 1, 0, 0, 0, 0, 0},
      {"go ponder wtime 60000 btime 1000", true, 1, 0, 0, 1, 2240, 28000},
      {"go wtime 60000 btime 1000", false, 0, 0, 0, 1, 0, 0},     // Black's clock counts
      {"go wtime 1000 btime 60000", false, 0, 0, 0, 1, 2236, 27952, 100},  // less Move Overhead
      {"go movetime 1000", true, 0, 0, 0, 1, 5000, 1000, 100},   // which leaves a move time alone
      {"go wtime 1000 btime 60000 binc 1000 movestogo 10", false, 0, 0, 0, 1, 6500, 32500},
      {"go wtime 60000 winc 1000 binc 0 movestogo 10", true, 0, 0, 0, 1, 6500, 32500},
      {"go movetime 1000 wtime 60000", true, 0, 0, 0, 1, 5000, 1000},
      // A depth, node count, mate distance or move time of zero or below, without a value or
      // with one that is not a whole number ends the search after its first iteration.
      {"go depth", true, 0, 1, 1, 0, 0, 0},
      {"go wtime 60000 movestogo", true, 0, 0, 0, 1, 2240, 28000},  // movestogo without one: not given
      {"go wtime 60000 winc x movestogo 1.5", true, 0, 0, 0, 1, 2240, 28000},
      {"go movetime", true, 0, 1, 1, 0, 0, 0},
      {"go depth -3", true, 0, 1, 1, 0, 0, 0},
      {"go depth abc", true, 0, 1, 1, 0, 0, 0},
      {"go depth 5x", true, 0, 1, 1, 0, 0, 0},
      {"go depth 0", true, 0, 1, 1, 0, 0, 0},
      {"go nodes 0", true, 0, 1, 1, 0, 0, 0},
      {"go nodes -5 depth 9", true, 0, 1, 1, 0, 0, 0},
      {"go mate 0", true, 0, 1, 1, 0, 0, 0},
      {"go mate -3", true, 0, 1, 1, 0, 0, 0},
      {"go nodes 1000 mate 3 searchmoves e2e4", true, 0, 0, 0, 0, 0, 0},
      {"go depth infinite", true, 1, 1, 1, 0, 0, 0},             // a value is a keyword too
      {"go infinite depth 2", true, 1, 1, 2, 0, 0, 0},           // the depth ends the iterations
      // A word given twice counts with its last value.
      {"go depth 9 depth 4", true, 0, 1, 4, 0, 0, 0},
      {"go depth 4 depth 9", true, 0, 1, 9, 0, 0, 0},
      {"go depth 0 depth 9", true, 0, 1, 9, 0, 0, 0},
      {"go depth 9 depth x", true, 0, 1, 1, 0, 0, 0},
      {"go movetime 50 movetime 3000", true, 0, 0, 0, 1, 15000, 3000},
      {"go movetime 3000 movetime 50", true, 0, 0, 0, 1, 250, 50},
      {"go wtime 1000 wtime 60000", true, 0, 0, 0, 1, 2240, 28000},
      {"go wtime 60000 wtime x", true, 0, 0, 0, 1, 0, 0},
      // A clock below zero is an empty clock (budget 0); one that is not given is no limit.
      {"go wtime -100 btime 5000", true, 0, 0, 0, 1, 0, 0},
      {"go wtime -100 btime -100 winc -5 binc -5", true, 0, 0, 0, 1, 0, 0},
      {"go wtime -100 btime -100 winc -5 binc -5", false, 0, 0, 0, 1, 0, 0},
      {"go wtime 60000 btime -1", true, 0, 0, 0, 1, 2240, 28000},  // only the mover's clock counts
      {"go wtime -99999999999 winc 100000", true, 0, 0, 0, 1, 0, 0},
      {"go btime -100", true, 0, 0, 0, 0, 0, 0},                  // White's clock is not given
      // So is one that is missing or not a whole number: never a search without end.
      {"go wtime", true, 0, 0, 0, 1, 0, 0},
      {"go wtime 3e5 btime 3e5", true, 0, 0, 0, 1, 0, 0},
      {"go wtime 3e5 btime 3e5", false, 0, 0, 0, 1, 0, 0},
      {"go wtime depth 6", true, 0, 1, 6, 1, 0, 0},
      {"go btime 60000 wtime", false, 0, 0, 0, 1, 2240, 28000},  // only the mover's clock counts
      {"go ponder wtime -100 btime -100", true, 1, 0, 0, 1, 0, 0},
      {"go movetime -5", true, 0, 1, 1, 0, 0, 0},
      {"go movetime -5 wtime 60000", true, 0, 1, 1, 1, 2240, 28000},
  };
  std::vector<std::string> store;
  for (const Case& c : cases) {
    auto limits = parse_go(split(c.line, store), c.white, nullptr, c.overhead);
    EXPECT_EQ(limits.wait_for_stop, c.wait) << c.line;
    EXPECT_EQ(limits.depth_limited, c.depth_limited) << c.line;
    EXPECT_EQ(limits.depth_limit, c.depth) << c.line;
    EXPECT_EQ(limits.budget.time_limited, c.limited != 0) << c.line;
    EXPECT_EQ(limits.budget.target_time, c.target) << c.line;
    EXPECT_EQ(limits.budget.max_time, c.max) << c.line;
  }
}

TEST(ParseGo, NumbersThatAreMissingOrNotWholeAreNamed) {
  struct Case { const char* line; std::vector<std::string> notes; std::uint64_t nodes; int mate; };
  const Case cases[] = {
      {"go nodes 5000 mate 2", {}, 5000, 2},
      {"go nodes 0 mate -1 depth -3 movetime 0", {}, 0, 0},  // zero and below: no note
      {"go nodes", {"nodes has no value, the search ends after its first iteration"}, 0, 0},
      {"go depth movetime 100",
       {"depth has no value, the search ends after its first iteration"}, 0, 0},
      {"go nodes 1e6 mate three",
       {"nodes 1e6 is not a whole number, the search ends after its first iteration",
        "mate three is not a whole number, the search ends after its first iteration"}, 0, 0},
      {"go movetime 1.5", {"movetime 1.5 is not a whole number, the search ends after its first iteration"}, 0, 0},
      // The clock words by the same rule, each with its own meaning of a bad value.
      {"go wtime 3e5 btime", {"wtime 3e5 is not a whole number, it counts as an empty clock",
                              "btime has no value, it counts as an empty clock"}, 0, 0},
      {"go wtime depth 6", {"wtime has no value, it counts as an empty clock"}, 0, 0},
      {"go winc 1s binc movestogo x",
       {"winc 1s is not a whole number, it counts as no increment", "binc has no value, it counts as no increment",
        "movestogo x is not a whole number, it counts as not given"}, 0, 0},
      // A repeat is named once, with the value that counts; a bad value before the last one
      // counts for nothing.
      {"go movetime 50 nodes 10 movetime 3000 nodes 20 movetime 60", {"movetime given 3 times, the last value (60) counts",
                                                                     "nodes given twice, the last value (20) counts"}, 20, 0},
      {"go mate x mate 2", {"mate x is not a whole number", "mate given twice, the last value (2) counts"}, 0, 2},
      {"go mate 2 mate", {"mate has no value, the search ends after its first iteration",
                          "mate given twice, the last one counts"}, 0, 0},
  };
  std::vector<std::string> store;
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    auto limits = parse_go(split(c.line, store), true, nullptr, 0, &notes);
    EXPECT_EQ(notes, c.notes) << c.line;
    EXPECT_EQ(limits.node_limit, c.nodes) << c.line;
    EXPECT_EQ(limits.mate_limit, c.mate) << c.line;
  }
}

TEST(WholeNumber, SignAndDigitsOnlySaturating) {
  using quenfel::shell::whole_number;
  struct Case { const char* text; std::optional<int> value; };
  const Case cases[] = {{"0", 0},     {"-250", -250}, {"+7", 7},           {"64abc", {}},  {"", {}},
                        {"-", {}},    {"1e3", {}},    {"0x40", {}},        {"40.9", {}},   {" 1", {}},
                        {"99999999999999999999999", 2147483647}, {"-99999999999999999999999", -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(whole_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(DepthWord, OnlyPlainDigitsInTheRange) {
  using quenfel::shell::depth_word;
  struct Case { const char* text; int value; };  // -1: refused
  const Case cases[] = {{"1", 1}, {"30", 30}, {"007", 7}, {"0", -1}, {"31", -1}, {"1x", -1}, {"1.5", -1},
                        {"+1", -1}, {"-1", -1}, {"", -1}, {" 1", -1}, {"99999999999999999999", -1}};
  for (const Case& c : cases) EXPECT_EQ(depth_word(c.text, 1, 30).value_or(-1), c.value) << '"' << c.text << '"';
}

}  // namespace shell_go_test
