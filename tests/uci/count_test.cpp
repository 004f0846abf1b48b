// Counting the move tree through the pipes: go perft in both programs (the counts below each
// root move as Stockfish writes them), quenfel64's speed, and how both counts read the input
// while they run: stop and quit end them, isready is answered, the end of input lets them
// finish.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine_process.h"

namespace uci_count_test {

using uci_test::EngineProcess;
using Lines = std::vector<std::string>;
using Divide = std::map<std::string, long long>;

// The lines of one go perft answer: "MOVE: COUNT" lines (and info strings), a blank line,
// "Nodes searched: TOTAL", a blank line.
struct PerftAnswer {
  bool complete = false;  // the four parts came in this order
  Divide moves;
  long long total = -1;
  Lines info;  // the info strings among the move lines
  Lines other;  // any other line
};

PerftAnswer read_perft(EngineProcess& e, int timeout_ms = 60000) {
  PerftAnswer a;
  bool complete = false;
  Lines lines = e.read_until("Nodes searched: ", timeout_ms, &complete);
  if (!complete || lines.size() < 2 || !lines[lines.size() - 2].empty()) return a;
  a.total = std::stoll(lines.back().substr(16));
  lines.resize(lines.size() - 2);
  for (const std::string& l : lines) {
    const std::size_t colon = l.find(": ");
    if (l.rfind("info string ", 0) == 0)
      a.info.push_back(l);
    else if (colon != std::string::npos && a.moves.count(l.substr(0, colon)) == 0)
      a.moves[l.substr(0, colon)] = std::stoll(l.substr(colon + 2));
    else
      a.other.push_back(l);
  }
  const auto last = e.read_line(5000);
  a.complete = last && last->empty();
  return a;
}

long long sum(const Divide& d) {
  long long s = 0;
  for (const auto& [move, n] : d) s += n;
  return s;
}

class TreeCount : public ::testing::TestWithParam<const char*> {};

// Stockfish 15.1's go perft 5 (UCI_Chess960 true for the last two): the standard start
// position, a Chess960 position with both castlings of each side at hand (Shredder-FEN; c1b1
// and c1f1 are castlings, c1d1 a king step), and a Chess960 start position in X-FEN where
// f1g1 is a castling with the rook beside the king.
TEST_P(TreeCount, GoPerftGivesStockfishsCountsBelowEachRootMove) {
  struct Case {
    bool chess960;
    const char* position;
    Divide moves;
    long long total;
  };
  const Case cases[] = {
      {false, "position startpos",
       {{"a2a3", 181046}, {"b2b3", 215255}, {"c2c3", 222861}, {"d2d3", 328511}, {"e2e3", 402988},
        {"f2f3", 178889}, {"g2g3", 217210}, {"h2h3", 181044}, {"a2a4", 217832}, {"b2b4", 216145},
        {"c2c4", 240082}, {"d2d4", 361790}, {"e2e4", 405385}, {"f2f4", 198473}, {"g2g4", 214048},
        {"h2h4", 218829}, {"b1a3", 198572}, {"b1c3", 234656}, {"g1f3", 233491}, {"g1h3", 198502}},
       4865609},
      {true, "position fen 1rk2r2/pppppppp/8/8/8/8/PPPPPPPP/1RK2R2 w FBfb - 0 1",
       {{"a2a3", 291382}, {"b2b3", 340855}, {"c2c3", 317814}, {"d2d3", 319500}, {"e2e3", 291967},
        {"f2f3", 311636}, {"g2g3", 291966}, {"h2h3", 291944}, {"a2a4", 291572}, {"b2b4", 373532},
        {"c2c4", 320064}, {"d2d4", 322720}, {"e2e4", 294130}, {"f2f4", 339719}, {"g2g4", 294083},
        {"h2h4", 291978}, {"b1a1", 317207}, {"f1d1", 250900}, {"f1e1", 291922}, {"f1g1", 293608},
        {"f1h1", 294167}, {"c1d1", 293046}, {"c1f1", 317771}, {"c1b1", 248090}},
       7291573},
      {true, "position fen bbnnrkrq/pppppppp/8/8/8/8/PPPPPPPP/BBNNRKRQ w KQkq - 0 1",
       {{"a2a3", 254663}, {"b2b3", 324299}, {"c2c3", 305597}, {"d2d3", 193369}, {"e2e3", 252424},
        {"f2f3", 250796}, {"g2g3", 402725}, {"h2h3", 237290}, {"a2a4", 253909}, {"b2b4", 349631},
        {"c2c4", 336370}, {"d2d4", 213108}, {"e2e4", 292529}, {"f2f4", 256228}, {"g2g4", 434936},
        {"h2h4", 263712}, {"c1b3", 233727}, {"c1d3", 256705}, {"d1c3", 268714}, {"d1e3", 277837},
        {"f1g1", 214396}},
       5872965},
  };
  EngineProcess e("", GetParam());
  for (const Case& c : cases) {
    e.send(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
    e.send(c.position);
    e.send("go perft 5");
    const PerftAnswer a = read_perft(e);
    ASSERT_TRUE(a.complete) << c.position;
    EXPECT_EQ(a.moves, c.moves) << c.position;
    EXPECT_EQ(a.total, c.total) << c.position;
    EXPECT_TRUE(a.info.empty() && a.other.empty()) << c.position;
  }
  // No legal move: no move lines and a total of 0, at any depth.
  e.send("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
  for (const char* go : {"go perft 1", "go perft 3"}) {
    e.send(go);
    const PerftAnswer a = read_perft(e);
    ASSERT_TRUE(a.complete) << go;
    EXPECT_TRUE(a.moves.empty() && a.info.empty() && a.other.empty()) << go;
    EXPECT_EQ(a.total, 0) << go;
  }
  // A depth the count does not take is refused with one line, and nothing is searched.
  e.send("position startpos");
  for (const char* go : {"go perft 0", "go perft", "go perft x", "go perft -3", "go perft 31", "go perft 1025"}) {
    e.send(go);
    const Lines lines = e.sync();
    ASSERT_EQ(lines.size(), 1u) << go;
    EXPECT_EQ(lines[0].rfind("info string perft needs a depth", 0), 0u) << go << ": " << lines[0];
  }
  EXPECT_EQ(e.error_output(), "");
}

// A count far too long to finish: isready is answered while it runs, stop ends it with the
// root moves it has finished (and says so), the position is as before; a quit does not cut
// it short, but a stop after it does, and the program then ends.
TEST_P(TreeCount, GoPerftIsStoppedAndAnswersIsready) {
  EngineProcess e("", GetParam());
  e.send("position startpos moves e2e4");
  e.send("go perft 8");
  e.send("isready");
  bool complete = false;
  const Lines before = e.read_until("readyok", 5000, &complete);
  ASSERT_TRUE(complete) << "no readyok during go perft";
  EXPECT_EQ(before.size(), 1u);  // no root move's count of 7 plies is done yet
  e.send("stop");
  const PerftAnswer a = read_perft(e, 5000);
  ASSERT_TRUE(a.complete) << "stop did not end go perft";
  ASSERT_EQ(a.info.size(), 1u);
  EXPECT_EQ(a.info[0], "info string perft stopped: " + std::to_string(a.moves.size()) + " of 20 root moves counted");
  EXPECT_LT(a.moves.size(), 20u);
  EXPECT_EQ(a.total, sum(a.moves));
  // The interrupted count left the position alone.
  e.send("go perft 2");
  const PerftAnswer b = read_perft(e, 10000);
  ASSERT_TRUE(b.complete);
  EXPECT_EQ(b.moves.size(), 20u);
  EXPECT_EQ(b.total, 600);
  e.send("go perft 8");
  e.send("quit");
  e.send("position startpos");
  EXPECT_EQ(e.read_line(1000), "info string position ignored: a count is running, send stop first");
  e.send("stop");
  const PerftAnswer c = read_perft(e, 5000);
  EXPECT_TRUE(c.complete) << "stop did not end go perft after a quit";
  int status = -1;
  EXPECT_TRUE(e.wait_exit(5000, &status)) << "the quit did not end the program after the count";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(e.error_output(), "");
}

// Neither the end of input nor a quit cuts a count short, as a script pipes them: it runs to
// its end, then the program ends (as after a search with a depth).
TEST_P(TreeCount, GoPerftFinishesBeforeTheEndOfInputOrAQuit) {
  for (const bool quit : {false, true}) {
    EngineProcess e("", GetParam());
    e.send("position startpos");
    e.send("go perft 4");
    if (quit) e.send("quit");
    e.close_stdin();
    const PerftAnswer a = read_perft(e);
    ASSERT_TRUE(a.complete) << quit;
    EXPECT_TRUE(a.info.empty()) << quit;
    EXPECT_EQ(a.moves.size(), 20u) << quit;
    EXPECT_EQ(a.total, 197281) << quit;
    int status = -1;
    EXPECT_TRUE(e.wait_exit(5000, &status)) << quit;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << quit;
  }
}

// go perft takes a depth of plain digits from 1 to 30; any other is refused with one line.
TEST_P(TreeCount, GoPerftRefusesAnyOtherDepth) {
  EngineProcess e("", GetParam());
  for (const char* go : {"go perft", "go perft 0", "go perft 31", "go perft 1x", "go perft 1.5", "go perft +1",
                         "go perft -1", "go perft depth 1"}) {
    e.send(go);
    EXPECT_EQ(e.sync(), Lines{"info string perft needs a depth from 1 to 30"}) << go;
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, TreeCount, ::testing::Values("quenfel32", "quenfel64"));

bool is_speed_line(const std::string& l, long long* nodes) {
  long long t = -1, n = -1, nps = -1;
  char tail = 0;
  if (std::sscanf(l.c_str(), "info time %lld nodes %lld nps %lld%c", &t, &n, &nps, &tail) != 3) return false;
  *nodes = n;
  return true;
}

// speed N counts N plies: a depth the history of the position cannot hold (or that no count
// could finish), or one that is not plain digits, is refused with one line, and the program
// goes on.
TEST(Speed, RefusesADepthBeyondThirtyOrNotADepth) {
  EngineProcess e("", "quenfel64");
  e.send("position startpos moves e2e4 e7e5");
  for (const char* speed : {"speed 1025", "speed 99999999999999999999", "speed 31", "speed x", "speed -1",
                            "speed +3", "speed 2.5", "speed 3x"}) {
    e.send(speed);
    const Lines lines = e.sync();
    ASSERT_EQ(lines.size(), 1u) << speed;
    EXPECT_EQ(lines[0], "info string speed needs a depth from 0 to 30") << speed;
  }
  e.send("speed 2");
  const Lines lines = e.sync();
  long long first = -1, second = -1;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(is_speed_line(lines[0], &first) && is_speed_line(lines[1], &second)) << lines[0] << " / " << lines[1];
  EXPECT_EQ(first, 835);
  EXPECT_EQ(second, 835);
  EXPECT_EQ(e.error_output(), "");
}

TEST(Speed, ReadsTheInputWhileItCounts) {
  EngineProcess e("", "quenfel64");
  e.send("position startpos");
  e.send("speed 9");
  e.send("isready");
  ASSERT_EQ(e.read_line(5000).value_or("<nothing>"), "readyok") << "no readyok during speed";
  // stop: a line says the count is not complete, then the count it has; no second count.
  e.send("stop");
  const auto note = e.read_line(5000);
  const auto partial = e.read_line(5000);
  ASSERT_TRUE(note && partial) << "stop did not end speed";
  EXPECT_EQ(*note, "info string speed stopped: the count below is not complete");
  long long nodes = -1;
  EXPECT_TRUE(is_speed_line(*partial, &nodes)) << *partial;
  EXPECT_GT(nodes, 0);
  EXPECT_TRUE(e.sync().empty());
  // The position is as before the count.
  e.send("speed 3");
  const Lines full = e.sync();
  long long first = -1, second = -1;
  ASSERT_EQ(full.size(), 2u);
  EXPECT_TRUE(is_speed_line(full[0], &first) && is_speed_line(full[1], &second));
  EXPECT_EQ(first, 8902);
  EXPECT_EQ(second, 8902);
  // A quit does not cut the counts short: both are printed whole, then the program ends.
  e.send("speed 4");
  e.send("quit");
  const auto a = e.read_line(60000), b = e.read_line(60000);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(is_speed_line(*a, &first) && is_speed_line(*b, &second)) << *a << " / " << *b;
  EXPECT_EQ(first, 197281);
  EXPECT_EQ(second, 197281);
  int status = -1;
  EXPECT_TRUE(e.wait_exit(5000, &status)) << "quit did not end the program after speed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(e.error_output(), "");
}

TEST(Speed, FinishesAtTheEndOfInput) {
  EngineProcess e("", "quenfel64");
  e.send("position startpos");
  e.send("speed 4");
  e.close_stdin();
  long long first = -1, second = -1;
  const auto a = e.read_line(60000), b = e.read_line(60000);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(is_speed_line(*a, &first) && is_speed_line(*b, &second)) << *a << " / " << *b;
  EXPECT_EQ(first, 197281);
  EXPECT_EQ(second, 197281);
  int status = -1;
  EXPECT_TRUE(e.wait_exit(5000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace uci_count_test
