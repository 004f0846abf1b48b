// Playing strength and win/draw/loss through the pipes: UCI_LimitStrength with UCI_Elo keeps
// every rule of a search (a legal move, stop, ponder, the limits of go) and is the same move
// for the same position; UCI_ShowWDL puts the chances beside every score.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board_oracle.h"
#include "engine_process.h"
#include "search/strength.h"

namespace uci_strength_test {

using uci_test::EngineProcess;
using uci_test::legal_move_texts;
using Lines = std::vector<std::string>;
using quenfel::ELO_MAX;
using quenfel::ELO_MIN;

constexpr const char* PROGRAMS[] = {"quenfel32", "quenfel64"};
constexpr const char* MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P1B2/2PBPN2/PP1N1PPP/R2QK2R w KQ -";

// The number after the word `key` in a line, or -1.
long long number_after(const std::string& line, const std::string& key) {
  std::istringstream in(line);
  for (std::string w; in >> w;)
    if (w == key) {
      long long n = -1;
      in >> n;
      return n;
    }
  return -1;
}

std::string best_of(const Lines& lines) {
  std::istringstream in(lines.empty() ? "" : lines.back());
  std::string w, move;
  in >> w >> move;
  return w == "bestmove" ? move : "";
}

// The last line with a score before the bestmove.
std::string last_score_line(const Lines& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->find(" score ") != std::string::npos) return *it;
  return "";
}

// A level without its natural pace (tests/uci/pace_test.cpp tests that): moves as soon as found.
void limit(EngineProcess& e, int elo) {
  e.send("setoption name UCI_LimitStrength value true");
  e.send("setoption name UCI_Elo value " + std::to_string(elo));
  e.send("setoption name Natural Pace value false");
}

// A weak level takes few nodes, answers with a legal move, and answers the same position the
// same way (the same settings, a fresh table each time); a strong level takes more nodes. The
// clock is long enough for the node cap, not the clock, to end even the top level's search
// under the sanitizers, so that the move does not depend on the machine's speed.
TEST(Strength, LevelsAreLegalReproducibleAndGrowWithTheElo) {
  const auto legal = legal_move_texts(MIDDLEGAME);
  for (const char* program : PROGRAMS) {
    long long previous_nodes = 0;
    for (int elo : {ELO_MIN, 1800, ELO_MAX}) {
      std::string first_move;
      for (int run = 0; run < 2; ++run) {
        EngineProcess e("", program);
        limit(e, elo);
        e.send(std::string("position fen ") + MIDDLEGAME);
        e.send("go wtime 600000 btime 600000 winc 1000 binc 1000");
        bool complete = false;
        const Lines lines = e.read_until("bestmove", 120000, &complete);
        ASSERT_TRUE(complete) << program << " " << elo;
        const std::string move = best_of(lines);
        EXPECT_EQ(legal.count(move), 1u) << program << " " << elo << ": " << lines.back();
        const long long nodes = number_after(last_score_line(lines), "nodes");
        if (run == 0) {
          first_move = move;
          EXPECT_GT(nodes, previous_nodes) << program << " " << elo;
          previous_nodes = nodes;
        } else {
          EXPECT_EQ(move, first_move) << program << " " << elo << ": the same position, the same move";
        }
      }
    }
  }
}

// The level bounds the search from above only: go depth, go nodes and the clock still end it
// first, and a stop ends it at once.
TEST(Strength, TheLimitsOfGoStillHold) {
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    limit(e, ELO_MAX);
    e.send("position startpos");
    e.send("go depth 3");
    bool complete = false;
    Lines lines = e.read_until("bestmove", 20000, &complete);
    ASSERT_TRUE(complete) << program;
    EXPECT_EQ(number_after(last_score_line(lines), "depth"), 3) << program;
    e.send("go nodes 3000");
    lines = e.read_until("bestmove", 20000, &complete);
    ASSERT_TRUE(complete) << program;
    EXPECT_LE(number_after(last_score_line(lines), "nodes"), 3000) << program;
    e.send("go infinite");
    e.send("stop");
    lines = e.read_until("bestmove", 5000, &complete);
    EXPECT_TRUE(complete) << program << ": stop ends a limited search";
  }
}

// A ponder search of a weak level ends by itself once its nodes are spent and keeps its move
// for the ponderhit, which then answers at once.
TEST(Strength, PonderSearchOfALevelWaitsForPonderhit) {
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    limit(e, 1350);
    e.send("position startpos moves e2e4");
    e.send("go ponder wtime 60000 btime 60000");
    bool complete = true;
    e.read_until("bestmove", 500, &complete);
    EXPECT_FALSE(complete) << program << ": no bestmove before the ponderhit";
    e.send("ponderhit");
    const Lines lines = e.read_until("bestmove", 2000, &complete);
    ASSERT_TRUE(complete) << program;
    EXPECT_EQ(legal_move_texts("startpos", {"e2e4"}).count(best_of(lines)), 1u) << program;
  }
}

// With UCI_ShowWDL every line with a score carries wdl W D L adding up to 1000, right after
// the score; a mate is certain; off, no line has one.
TEST(Strength, ShowWdlPutsTheChancesBesideEveryScore) {
  for (const char* program : PROGRAMS) {
    EngineProcess e("", program);
    e.send("position startpos");
    e.send("go depth 7");
    bool complete = false;
    Lines lines = e.read_until("bestmove", 20000, &complete);
    ASSERT_TRUE(complete);
    for (const auto& l : lines) EXPECT_EQ(l.find(" wdl "), std::string::npos) << l;
    e.send("setoption name UCI_ShowWDL value true");
    e.send("position startpos");
    e.send("go depth 7");
    lines = e.read_until("bestmove", 20000, &complete);
    ASSERT_TRUE(complete);
    int scored = 0;
    for (const auto& l : lines) {
      if (l.find(" score ") == std::string::npos) continue;
      ++scored;
      std::istringstream in(l.substr(l.find(" score ")));
      std::string score, unit, value, key;
      int w = -1, d = -1, loss = -1;
      in >> score >> unit >> value >> key >> w >> d >> loss;
      EXPECT_EQ(key, "wdl") << l;
      EXPECT_EQ(w + d + loss, 1000) << l;
      EXPECT_TRUE(w >= 0 && d >= 0 && loss >= 0) << l;
    }
    EXPECT_GE(scored, 1) << program;
    e.send("position fen 6k1/8/8/6K1/8/8/8/R7 w - - 0 1");  // mate in 3
    e.send("go depth 8");
    lines = e.read_until("bestmove", 20000, &complete);
    ASSERT_TRUE(complete);
    EXPECT_NE(last_score_line(lines).find(" score mate 3 wdl 1000 0 0 "), std::string::npos)
        << program << ": " << last_score_line(lines);
  }
}

}  // namespace uci_strength_test
