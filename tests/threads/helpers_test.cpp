// The helper protocol seen from inside the engine: which helpers join a search, that their
// nodes reach the reports, that they search only the moves of go searchmoves, that every
// helper is idle while an option (the table above all) changes or a new game empties their
// caches, and that shutdown ends and joins them even in the middle of a search.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bitboard/board.h"
#include "common/boards.h"
#include "mailbox/board.h"
#include "common/program.h"
#include "shell/linereader.h"
#include "shell/uci.h"

namespace threads_helpers_test {

using namespace quenfel;
using Board = MailboxBoard;

template <class B = Board> struct InProcessEngine {
  shell::Engine<B> engine;
  std::FILE* out = std::tmpfile();
  int fds[2] = {-1, -1};
  std::unique_ptr<shell::InputQueue> input;
  bool down = false;

  InProcessEngine() : engine(quenfel::testing::program_dialect<B>()) {
    quenfel::testing::init_boards();
    EXPECT_EQ(::pipe(fds), 0);
    input = std::make_unique<shell::InputQueue>(fds[0], true, nullptr);
    shell::startup(engine, *input, out);
    // A hang is a failure, not a stuck suite.
    ::alarm(120);
  }
  ~InProcessEngine() {
    if (!down) shell::shutdown(engine);
    ::close(fds[1]);
    std::fclose(out);
    ::alarm(0);
  }
  // Input the search will read while it runs (stop, ponderhit, quit).
  void pending(const std::string& text) { ASSERT_EQ(::write(fds[1], text.data(), text.size()), (ssize_t)text.size()); }
  void command(const std::string& line) {
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back('\0');
    shell::Tokens tokens;
    shell::split_tokens(buf.data(), line.size(), tokens);
    shell::execute_command(engine, *engine.main, tokens);
  }
  std::string output() {
    std::fflush(out);
    std::rewind(out);
    std::string text;
    char b[4096];
    std::size_t n;
    while ((n = std::fread(b, 1, sizeof b, out)) > 0) text.append(b, n);
    return text;
  }
  // The hand-over of a search start done by hand (the main thread does not search), once
  // every helper is idle: waits until the first n helpers have counted more than `nodes`
  // nodes, stops them and parks all three.
  void search_start_until_helpers_count(int n, std::uint64_t nodes = 0) {
    SearchContext<B>& main = *engine.main;
    shell::park_all_helpers(engine.shared);
    shell::start_helpers(main);
    for (int i = 0; i < n; ++i)
      while (helper_nodes(i) <= nodes) ::usleep(1000);
    shell::stop_helpers(main);
    shell::park_all_helpers(engine.shared);
  }
  typename HelperPool<B>::Helper& helper(int i) { return engine.pool.helpers[i]; }
  std::uint64_t helper_nodes(int i) { return helper(i).ctx->nodes.load(); }
  // The node total of the last "info depth D time T nodes N nps X" line.
  long long last_reported_nodes() {
    std::istringstream in(output());
    std::string line;
    long long nodes = -1;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string w[8];
      for (auto& x : w) words >> x;
      if (w[0] == "info" && w[1] == "depth" && w[3] == "time" && w[5] == "nodes") nodes = std::stoll(w[6]);
    }
    return nodes;
  }
};

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int DEPTH = 6;  // the sanitizers slow the search down many times
#else
constexpr int DEPTH = 8;
#endif
const std::string GO_DEPTH = "go depth " + std::to_string(DEPTH);

constexpr const char* MIDDLEGAME = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

TEST(HelperThreads, WithOneThreadNoHelperEverSearches) {
  InProcessEngine<> e;
  ASSERT_EQ(e.engine.pool.started, 3);
  e.command(MIDDLEGAME);
  e.command(GO_DEPTH);
  e.command("go depth 4");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e.helper_nodes(i), 0u) << "helper " << i;
  EXPECT_EQ(e.engine.shared.state.load(), SearchShared<Board>::PARK);
}

TEST(HelperThreads, ActiveHelpersSearchAndTheirNodesAreReported) {
  InProcessEngine<> e;
  e.command("setoption name Threads value 4");
  e.command(MIDDLEGAME);
  e.command(GO_DEPTH);
  // The report after the last iteration counts the helpers' nodes beside the main thread's.
  EXPECT_GT(e.last_reported_nodes(), static_cast<long long>(e.engine.main->nodes.load()));
  e.command("setoption name MultiPV value 1");  // parks: the helpers' counts are final
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(e.helper(i).held) << "helper " << i;
    EXPECT_GT(e.helper_nodes(i), 0u) << "helper " << i;
  }
  // Each helper searched the published position: its own position is the main one's.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(full_key(e.helper(i).ctx->pos), full_key(e.engine.main->pos));
}

TEST(HelperThreads, FromFourThreadsToTwoOnlyHelperZeroJoins) {
  InProcessEngine<> e;
  e.command("setoption name Threads value 4");
  e.command(MIDDLEGAME);
  e.command(GO_DEPTH);
  e.command("setoption name Threads value 2");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(e.helper(i).held) << "Threads changed while helper " << i << " ran";
  const std::uint64_t before1 = e.helper_nodes(1), before2 = e.helper_nodes(2);
  e.command("position startpos moves e2e4");
  e.command(GO_DEPTH);
  e.search_start_until_helpers_count(1);  // then parks, so the helpers' positions can be read
  EXPECT_EQ(full_key(e.helper(0).ctx->pos), full_key(e.engine.main->pos));
  // Helpers 1 and 2 stayed waiting: their counts and positions are those of the first search.
  EXPECT_EQ(e.helper_nodes(1), before1);
  EXPECT_EQ(e.helper_nodes(2), before2);
  EXPECT_NE(full_key(e.helper(1).ctx->pos), full_key(e.engine.main->pos));
  EXPECT_NE(full_key(e.helper(2).ctx->pos), full_key(e.engine.main->pos));
  // And back to four: all three search again.
  e.command("setoption name Threads value 4");
  e.command(MIDDLEGAME);
  e.search_start_until_helpers_count(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(full_key(e.helper(i).ctx->pos), full_key(e.engine.main->pos));
}

// go searchmoves with four threads: the list is handed to the helpers with the position,
// and each helper searches only those moves. The list is two moves no search would choose
// from the full list, and each helper searches well past its first iteration before it is
// stopped, so its best move comes from the list only if it searched the list.
template <class B> void helpers_search_only_the_listed_moves() {
  InProcessEngine<B> e;
  e.command("setoption name Threads value 4");
  e.command("position startpos");
  e.command("go depth 6 searchmoves a2a3 h2h4");
  EXPECT_EQ(e.engine.main->limits.root_move_count, 2);
  e.search_start_until_helpers_count(3, 100000);  // the same list, published again by hand
  for (int i = 0; i < 3; ++i) {
    char text[8];
    move_to_text(text, e.helper(i).ctx->best_move);
    EXPECT_TRUE(std::string(text) == "a2a3" || std::string(text) == "h2h4") << "helper " << i << ": " << text;
  }
}

TEST(HelperThreads, HelpersSearchOnlyTheListedMovesMailbox) { helpers_search_only_the_listed_moves<MailboxBoard>(); }
TEST(HelperThreads, HelpersSearchOnlyTheListedMovesBitboard) { helpers_search_only_the_listed_moves<BitboardBoard>(); }

// Every slot of an evaluation cache empty (see eval/cache.h: slot i holds the key i ^ 1).
template <class Cache> bool cache_is_empty(const Cache& c) {
  for (int i = 0; i < Cache::SIZE; ++i)
    if (!c.entries[i].holds(static_cast<Key>(i ^ 1))) return false;
  return true;
}

// ucinewgame with four threads empties every thread's evaluation caches, the helpers' too,
// right after a search that filled them.
template <class B> void new_game_empties_every_threads_caches() {
  InProcessEngine<B> e;
  e.command("setoption name Threads value 4");
  e.command(MIDDLEGAME);
  e.command(GO_DEPTH);
  shell::park_all_helpers(e.engine.shared);
  for (int i = 0; i < 3; ++i) {
    ASSERT_GT(e.helper_nodes(i), 0u) << "helper " << i << " did not search";
    EXPECT_FALSE(cache_is_empty(*e.helper(i).ctx->pawn_table)) << "helper " << i;
  }
  e.command("ucinewgame");
  EXPECT_TRUE(cache_is_empty(*e.engine.main->material_table));
  EXPECT_TRUE(cache_is_empty(*e.engine.main->pawn_table));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(cache_is_empty(*e.helper(i).ctx->material_table)) << "helper " << i;
    EXPECT_TRUE(cache_is_empty(*e.helper(i).ctx->pawn_table)) << "helper " << i;
  }
}

TEST(HelperThreads, NewGameEmptiesEveryThreadsCachesMailbox) { new_game_empties_every_threads_caches<MailboxBoard>(); }
TEST(HelperThreads, NewGameEmptiesEveryThreadsCachesBitboard) { new_game_empties_every_threads_caches<BitboardBoard>(); }

TEST(HelperThreads, TheTableIsReplacedOnlyWhileEveryHelperIsIdle) {
  // Under AddressSanitizer a helper still searching the freed table would be caught here.
  InProcessEngine<> e;
  e.command("setoption name Threads value 4");
  e.command(MIDDLEGAME);
  for (int hash : {32, 16, 64, 16}) {
    e.pending("stop\n");
    e.command("go infinite");  // stopped at its first poll; the helpers are still running
    e.command("setoption name Hash value " + std::to_string(hash));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(e.helper(i).held);
    EXPECT_EQ(e.engine.options.hash_size, hash);
    e.command("go depth 4");
  }
  const std::string text = e.output();
  std::size_t bestmoves = 0;
  for (std::size_t p = text.find("bestmove"); p != std::string::npos; p = text.find("bestmove", p + 1)) ++bestmoves;
  EXPECT_EQ(bestmoves, 8u);
}

TEST(HelperThreads, ShutdownEndsHelpersThatAreStillSearching) {
  InProcessEngine<> e;
  e.command("setoption name Threads value 4");
  e.command(MIDDLEGAME);
  // A search start without its end: the helpers search until they are told otherwise.
  SearchContext<Board>& main = *e.engine.main;
  shell::park_all_helpers(e.engine.shared);
  shell::start_helpers(main);
  EXPECT_EQ(e.engine.shared.state.load(), SearchShared<Board>::SEARCH);
  ::usleep(50000);
  shell::shutdown(e.engine);  // the alarm fails the test if this hangs
  e.down = true;
  EXPECT_EQ(e.engine.pool.started, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(e.helper(i).thread.joinable());
    EXPECT_EQ(e.helper(i).ctx->stop, 1) << "helper " << i << " ended its search on the end state";
  }
}

}  // namespace threads_helpers_test
