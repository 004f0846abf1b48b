// The per-thread search context and the state that all search threads share.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/input.h"
#include "core/types.h"
#include "search/board.h"

namespace quenfel {

class TransTable;  // search/tt.h

struct Options {
  int hash_size = 16;      // MB, 16..512
  int thread_count = 1;    // 1..4
  int multipv_count = 1;   // 1..8 (quenfel32 only)
  bool ponder = true;      // only echoed in the option line
};

template <class Move> struct KillerTable {
  Move killer1[256];
  Move killer2[256];
};

struct HistoryTable {
  int history[12 * 64];
  int tried[12 * 64];
  int success[12 * 64];
};

template <class B> struct SearchShared;
template <class B> struct HelperPool;  // the helper threads (shell/threads.h)

// Nodes between two looks of a helper at the shared state. A helper's look is one atomic
// load, so it looks far more often than the main thread polls input and the clock: a
// stopped search must hand its helpers back within a fraction of a millisecond, or the
// next move pays for their last stretch of nodes.
inline constexpr int HELPER_POLL_INTERVAL = 256;

// One searching thread on board B (see search/board.h).
template <SearchBoard B> struct SearchContext {
  using Position = typename B::Position;
  using Move = typename B::Move;

  int thread_index = 3;  // 3 = main thread, 0..2 = helpers
  std::int64_t start_time = 0;  // steady-clock milliseconds
  int wait_for_stop = 1;
  int depth_limited = 0;
  int depth_limit = 0;
  int time_limited = 0;
  int target_time = 0;
  int max_time = 0;
  int stop = 0;
  int quit = 0;
  int ponderhit = 0;
  int root_depth = 0;
  int root_move_number = 0;
  Move best_move{};
  int best_score = NO_SCORE;
  int last_score = 0;
  int best_changed = 0;
  int easy_move = 0;
  int score_dropped = 0;
  int last_score_dropped = 0;
  int poll_countdown = B::POLL_INTERVAL;
  // Read by the main thread for its reports while the owner counts; relaxed accesses.
  std::atomic<std::uint64_t> nodes{0};
  int last_currmove_time = 0;
  int pv_index = 0;
  int max_pv_index = 0;
  Move reported_moves[8]{};
  int line_score[8]{};
  int line_time[8]{};
  int line_depth[8]{};
  std::uint64_t line_nodes[8]{};

  Position pos;
  KillerTable<Move> killers;
  HistoryTable history;
  std::unique_ptr<typename B::MaterialTable> material_table;
  std::unique_ptr<typename B::PawnTable> pawn_table;

  SearchShared<B>* shared = nullptr;
  // Helpers: the search they were handed (see SearchShared::search_id).
  unsigned search_id = 0;
  // Main thread: a search ended by itself while stop or ponderhit was awaited, and its best
  // move has not been printed yet.
  bool bestmove_withheld = false;

  void add_node() { nodes.store(nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
  int poll_interval() const { return thread_index == 3 ? B::POLL_INTERVAL : HELPER_POLL_INTERVAL; }
};

// Shared by the main thread and the helpers. The helper protocol (park, publish, release,
// stop) lives in the shell; the search reads `state` in check_time.
template <class B> struct SearchShared {
  static constexpr int PARK = 0, SEARCH = 1, STOP = 2, END = 3;
  TransTable* tt = nullptr;
  Options* options = nullptr;
  CommandInput* input = nullptr;    // main thread's command source while searching
  std::FILE* out = stdout;          // where the main thread reports
  std::atomic<int> state{PARK};
  // Counts the searches handed to helpers. A helper still busy with an older one sees the
  // difference at its next look and stops, whatever the state says by then.
  std::atomic<unsigned> search_id{0};
  SearchContext<B>* helpers[3] = {nullptr, nullptr, nullptr};
  // Main thread only: the helpers searching beside it now (their nodes count in the
  // reports), and how many of the search's helpers were still busy when it started.
  bool joined[3] = {false, false, false};
  int late = 0;
  // Called by the main thread's poll while some are late: lets those that have become idle
  // join the search in progress.
  void (*join_late_helpers)(SearchContext<B>&) = nullptr;
  HelperPool<B>* pool = nullptr;    // set by the shell when it runs helper threads
};

// The reset of limits and results done at initialisation and at every search start.
// The per-line report arrays and reported_moves keep their values.
template <class B> void reset_search_fields(SearchContext<B>& ctx) {
  ctx.stop = 0;
  ctx.quit = 0;
  ctx.ponderhit = 0;
  ctx.root_depth = 0;
  ctx.root_move_number = 0;
  ctx.best_move = typename B::Move{};
  ctx.best_score = NO_SCORE;
  ctx.last_score = 0;
  ctx.best_changed = 0;
  ctx.easy_move = 0;
  ctx.score_dropped = 0;
  ctx.last_score_dropped = 0;
  ctx.poll_countdown = ctx.poll_interval();
  ctx.nodes.store(0, std::memory_order_relaxed);
  ctx.last_currmove_time = 0;
  ctx.pv_index = 0;
  ctx.max_pv_index = 0;
}

}  // namespace quenfel
