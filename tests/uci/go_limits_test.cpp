// The go limits beyond clock and depth, and a new game, seen from outside on both programs:
// go nodes (exact with one thread, the same on every run), go mate (held mates found, and
// the search ends by itself), go searchmoves (only the listed moves at the root), and
// ucinewgame (a search after it is the search of a fresh process).
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board_oracle.h"
#include "engine_process.h"

namespace uci_go_limits_test {

using uci_test::EngineProcess;
using uci_test::legal_move_texts;
using Lines = std::vector<std::string>;

const char* const Programs[] = {"quenfel32", "quenfel64"};

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// The value after `key` in an info line, or "" when the line has none.
std::string field(const std::string& line, const std::string& key) {
  const auto w = words(line);
  for (std::size_t i = 0; i + 1 < w.size(); ++i)
    if (w[i] == key) return w[i + 1];
  return "";
}

// The node count of the last info line that reports one.
long long last_nodes(const Lines& lines) {
  long long nodes = -1;
  for (const auto& l : lines)
    if (l.rfind("info ", 0) == 0 && !field(l, "nodes").empty()) nodes = std::stoll(field(l, "nodes"));
  return nodes;
}

Lines search(EngineProcess& e, const std::string& position, const std::string& go, bool* complete = nullptr) {
  e.send(position);
  e.send(go);
  bool done = false;
  Lines lines = e.read_until("bestmove", 60000, &done);
  if (complete != nullptr) *complete = done;
  return lines;
}

TEST(GoLimits, NodesStopsAtTheCountAndIsTheSameEveryRun) {
  const std::string start = "position startpos moves e2e4 e7e5 g1f3";
  for (const char* program : Programs) {
    for (long long n : {200000LL, 654321LL}) {
      const std::string go = "go nodes " + std::to_string(n);
      std::vector<std::pair<std::string, long long>> runs;
      for (int run = 0; run < 2; ++run) {
        EngineProcess e("", program);
        bool complete = false;
        const Lines lines = search(e, start, go, &complete);
        ASSERT_TRUE(complete) << program << " " << go;
        runs.emplace_back(words(lines.back())[1], last_nodes(lines));
        // Where the count is reached inside a node, the search finishes the line it is on.
        EXPECT_GE(runs.back().second, n) << program << " " << go;
        EXPECT_LE(runs.back().second, n + 200) << program << " " << go;
        // A clock given as well: whichever comes first, here the count.
        const Lines timed = search(e, start, go + " wtime 600000 btime 600000");
        ASSERT_FALSE(timed.empty());
        EXPECT_GE(last_nodes(timed), n) << program;
        EXPECT_LE(last_nodes(timed), n + 200) << program;
      }
      EXPECT_EQ(runs[0], runs[1]) << program << " " << go << ": one thread searches the same every run";
    }
    // And a depth that comes first ends it there.
    EngineProcess e("", program);
    const Lines lines = search(e, start, "go nodes 100000000 depth 7");
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) EXPECT_LE(std::stoi(field(l, "depth").empty() ? "0" : field(l, "depth")), 7) << l;
  }
}

// The helpers count beside the main thread, so the main thread stops well before it has
// searched the whole count alone. Every thread looks at the count of all of them at least
// every 1024 of its own nodes and stops once it is reached, so the total passes it by a few
// thousand nodes at most however the system shares its cores among the threads (a main
// thread kept waiting while its helpers run must not let them run on).
TEST(GoLimits, NodesCountsEveryThread) {
  for (const char* program : Programs) {
    EngineProcess e("", program);
    e.send("setoption name Threads value 4");
    for (const char* position : {"position startpos", "position startpos moves d2d4 g8f6 c2c4 e7e6"}) {
      for (int run = 0; run < 3; ++run) {
        bool complete = false;
        const Lines lines = search(e, position, "go nodes 400000", &complete);
        ASSERT_TRUE(complete) << program;
        EXPECT_GE(last_nodes(lines), 400000) << program << ", " << position;
        EXPECT_LE(last_nodes(lines), 400000 + 4000) << program << ", " << position;
      }
    }
  }
}

struct MateCase {
  const char* fen;
  int moves;                      // the shortest mate
  std::set<std::string> firsts;   // every first move of a shortest mate
};

const MateCase MateCases[] = {
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", 1, {"d1d8"}},
    {"3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 1, {"d8d1"}},
    {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", 2, {"d5f6"}},
    {"7K/8/8/5k2/8/8/8/r7 b - -", 2, {"f5g6"}},
    {"8/8/8/8/8/8/1R6/k1K5 w - -", 3, {"b2b3"}},
    {"8/8/8/8/8/2k5/8/2K4Q w - -", 4, {"h1d5", "h1e4"}},
};

TEST(GoLimits, MateFindsHeldMatesAndStops) {
  for (const char* program : Programs) {
    EngineProcess e("", program);
    for (const MateCase& c : MateCases) {
      // No other limit: the search must end by itself once the mate is found.
      bool complete = false;
      const Lines lines = search(e, std::string("position fen ") + c.fen, "go mate " + std::to_string(c.moves), &complete);
      ASSERT_TRUE(complete) << program << " " << c.fen;
      EXPECT_EQ(c.firsts.count(words(lines.back())[1]), 1u) << program << " " << c.fen << ": " << lines.back();
      for (const auto& l : lines) {
        if (field(l, "score") == "mate") {
          const auto w = words(l);
          for (std::size_t i = 0; i + 2 < w.size(); ++i) {
            if (w[i] == "score") {
              EXPECT_GT(std::stoi(w[i + 2]), 0) << program << ": " << l;
            }
          }
        }
      }
    }
    // A mate longer than asked for does not end it; a depth given as well does.
    bool complete = false;
    const Lines lines = search(e, "position fen 8/8/8/8/8/2k5/8/2K4Q w - -", "go mate 2 depth 9", &complete);
    ASSERT_TRUE(complete) << program;
    bool deepest = false;
    for (const auto& l : lines) deepest |= field(l, "depth") == "9";
    EXPECT_TRUE(deepest) << program << ": the mate in 4 did not stop a search for a mate in 2";
  }
}

// The root moves of every line and currmove report, and the best move, come from the list.
void expect_only_listed(const Lines& lines, const std::set<std::string>& listed, const std::string& what) {
  ASSERT_FALSE(lines.empty()) << what;
  EXPECT_EQ(listed.count(words(lines.back())[1]), 1u) << what << ": " << lines.back();
  for (const auto& l : lines) {
    if (!field(l, "currmove").empty()) {
      EXPECT_EQ(listed.count(field(l, "currmove")), 1u) << what << ": " << l;
    }
    if (!field(l, "pv").empty()) {
      EXPECT_EQ(listed.count(field(l, "pv")), 1u) << what << ": " << l;
    }
  }
}

// The info string lines among a search's output.
Lines info_strings(const Lines& lines) {
  Lines out;
  for (const auto& l : lines)
    if (l.rfind("info string ", 0) == 0) out.push_back(l);
  return out;
}

TEST(GoLimits, SearchmovesSearchesOnlyTheListedMoves) {
  for (const char* program : Programs) {
    // The helpers are handed the list with the position: with four threads too, only the
    // listed moves are searched and reported.
    for (int threads : {1, 4}) {
      EngineProcess e("", program);
      e.send("setoption name Threads value " + std::to_string(threads));
      const std::set<std::string> listed = {"a2a3", "h2h4", "b1a3"};
      const Lines lines = search(e, "position startpos", "go depth 9 searchmoves a2a3 h2h4 b1a3");
      expect_only_listed(lines, listed, std::string(program) + " Threads " + std::to_string(threads));
    }
    EngineProcess e("", program);
    // Unknown and illegal texts are named and skipped; the keyword after the list ends it.
    e.send("position startpos moves e2e4");
    e.send("go searchmoves e7e5 e7e4 zz9 e7e5 depth 6");
    bool complete = false;
    const Lines mixed = e.read_until("bestmove", 60000, &complete);
    ASSERT_TRUE(complete) << program;
    EXPECT_EQ(info_strings(mixed), (Lines{"info string searchmoves: e7e4 is no legal move here, skipped",
                                          "info string searchmoves: zz9 is no legal move here, skipped"}))
        << program;
    expect_only_listed(mixed, {"e7e5"}, std::string(program) + " after e2e4");
    // None legal: every move is searched, and the engine says so.
    const Lines none = search(e, "position startpos", "go depth 5 searchmoves e2e5");
    ASSERT_FALSE(none.empty());
    EXPECT_EQ(info_strings(none), (Lines{"info string searchmoves: e2e5 is no legal move here, skipped",
                                         "info string searchmoves: none of the moves is legal here, every move is searched"}))
        << program;
    EXPECT_EQ(legal_move_texts("startpos", {}).count(words(none.back())[1]), 1u) << program;
  }
  // MultiPV: the lines come from the listed moves, as many as there are.
  EngineProcess e;
  e.send("setoption name MultiPV value 3");
  const Lines lines = search(e, "position startpos", "go depth 8 searchmoves g1f3 d2d4");
  expect_only_listed(lines, {"g1f3", "d2d4"}, "MultiPV 3");
  std::set<std::string> indices;
  for (const auto& l : lines) {
    if (!field(l, "multipv").empty()) indices.insert(field(l, "multipv"));
  }
  EXPECT_EQ(indices, (std::set<std::string>{"1", "2"}));
}

// An info line without what depends on the clock.
std::string without_time(const std::string& line) {
  const auto w = words(line);
  std::string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if ((w[i] == "time" || w[i] == "nps") && i + 1 < w.size()) {
      ++i;
      continue;
    }
    out += w[i] + " ";
  }
  return out;
}

Lines timeless(const Lines& lines) {
  Lines out;
  for (const auto& l : lines)
    if (field(l, "currmove").empty()) out.push_back(without_time(l));  // currmove lines come by the clock
  return out;
}

TEST(GoLimits, UcinewgameSearchesAsAFreshProcess) {
  const std::string later = "position startpos moves d2d4 d7d5 c2c4";
  for (const char* program : Programs) {
    EngineProcess fresh("", program);
    EngineProcess used("", program);
    for (EngineProcess* e : {&fresh, &used})
      if (std::string(program) == "quenfel32") e->send("setoption name MultiPV value 2");
    // A game that fills the table, the ordering tables, the caches and the MultiPV lines.
    for (const char* go : {"go depth 9", "go depth 4"}) search(used, "position startpos moves e2e4 c7c5 g1f3", go);
    used.send("ucinewgame");
    EXPECT_EQ(used.sync(), Lines{}) << program << ": ucinewgame answers nothing";
    const Lines a = timeless(search(fresh, later, "go depth 9"));
    const Lines b = timeless(search(used, later, "go depth 9"));
    EXPECT_EQ(a, b) << program;
    const Lines c = timeless(search(used, later, "go depth 9"));
    EXPECT_NE(a, c) << program << ": without ucinewgame the table carries over (the comparison sees it)";
  }
}

// With four threads: ucinewgame comes right after the stop of a search, while the helpers
// may still be finishing it, so it must wait for them before it empties anything; a helper
// still storing into the table (or its caches) would leave the old game in the new one.
// One thread after it searches as a fresh process does.
TEST(GoLimits, UcinewgameAfterAFourThreadSearchWaitsForTheHelpers) {
  const std::string later = "position startpos moves d2d4 d7d5 c2c4";
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  const std::string go = "go depth 7";  // the sanitizers slow the search many times
#else
  const std::string go = "go depth 9";
#endif
  for (const char* program : Programs) {
    EngineProcess fresh("", program);
    EngineProcess used("", program);
    used.send("setoption name Threads value 4");
    used.send(later);  // the same tree: whatever the helpers leave behind would be found again
    used.send("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    used.send_raw("stop\nucinewgame\nsetoption name Threads value 1\n");
    bool complete = false;
    used.read_until("bestmove", 60000, &complete);
    ASSERT_TRUE(complete) << program;
    EXPECT_EQ(used.sync(), Lines{}) << program;
    const Lines a = timeless(search(fresh, later, go));
    const Lines b = timeless(search(used, later, go));
    EXPECT_EQ(a, b) << program;
  }
}

}  // namespace uci_go_limits_test
