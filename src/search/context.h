// The per-thread search context and the state that all search threads share.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/input.h"
#include "core/types.h"
#include "search/board.h"
#include "search/options.h"

namespace quenfel {

class TransTable;  // search/tt.h

// Plies below the root the killer table has room for.
inline constexpr int KILLER_PLIES = 256;
// MultiPV lines the reports keep.
inline constexpr int MAX_LINES = MULTIPV_OPTION.max;

template <class Move> struct KillerTable {
  Move killer1[KILLER_PLIES];
  Move killer2[KILLER_PLIES];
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

  int thread_index = MAIN_THREAD;
  std::int64_t start_time = 0;  // steady-clock milliseconds
  bool wait_for_stop = true;
  bool depth_limited = false;
  int depth_limit = 0;
  bool time_limited = false;
  int target_time = 0;
  int max_time = 0;
  std::uint64_t node_limit = 0;  // go nodes, all threads together (helpers too); 0 = none
  int mate_limit = 0;            // go mate; 0 = none
  // UCI_LimitStrength (search/strength.h): the node cap of a weaker level, the largest bonus
  // of a root move and the seed the bonuses are drawn from; strength_capped is set when the
  // cap ended the search (which then counts as having ended by itself).
  std::uint64_t strength_nodes = 0;
  int root_noise = 0;
  std::uint64_t noise_seed = 0;
  bool strength_capped = false;
  // go searchmoves: the root moves the search is restricted to (none: every legal move).
  int root_filter_count = 0;
  Move root_filter[MAX_MOVES]{};
  bool stop = false;
  bool quit = false;
  bool ponderhit = false;
  int root_depth = 0;
  int root_move_number = 0;
  int seldepth = 0;  // the deepest ply this search has reached
  Move best_move{};
  int best_score = NO_SCORE;
  int last_score = 0;
  bool best_changed = false;
  bool easy_move = false;
  bool score_dropped = false;
  bool last_score_dropped = false;
  int poll_countdown = B::POLL_INTERVAL;
  // Read by the main thread for its reports while the owner counts; relaxed accesses.
  std::atomic<std::uint64_t> nodes{0};
  int last_currmove_time = 0;
  int pv_index = 0;
  int max_pv_index = 0;
  Move reported_moves[MAX_LINES]{};
  int line_score[MAX_LINES]{};
  int line_time[MAX_LINES]{};
  int line_depth[MAX_LINES]{};
  std::uint64_t line_nodes[MAX_LINES]{};
  int line_seldepth[MAX_LINES]{};
  int line_hashfull[MAX_LINES]{};
  // Main thread: the score of best_move and the depth it comes from, kept also while the
  // reports are silent, and whether this search has printed a line with a score. A search
  // that ends before it printed one prints this line before its best move.
  int best_move_score = 0;
  int best_move_depth = 0;
  bool line_printed = false;
  int silent_lines = 0;  // quenfel32: MultiPV lines recorded in the silent iterations of this search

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
  int poll_interval() const { return thread_index == MAIN_THREAD ? B::POLL_INTERVAL : HELPER_POLL_INTERVAL; }
};

// Shared by the main thread and the helpers. The helper protocol lives in the shell, which
// plugs its steps in here; the search reads `state` and `search_id` in check_time.
template <class B> struct SearchShared {
  static constexpr int PARK = 0, SEARCH = 1, STOP = 2, END = 3;
  TransTable* tt = nullptr;
  Options* options = nullptr;
  CommandInput* input = nullptr;    // main thread's command source while searching
  // Standard input ended the program (quit, or its end) while a command ran: a command file
  // that ran the search does not take that quit for its own.
  bool input_quit = false;
  std::FILE* out = stdout;          // where the main thread reports
  std::atomic<int> state{PARK};
  // Counts the searches handed to helpers. A helper still busy with an older one sees the
  // difference at its next look and stops, whatever the state says by then.
  std::atomic<unsigned> search_id{0};
  SearchContext<B>* helpers[HELPER_COUNT] = {nullptr, nullptr, nullptr};
  // The main thread's context, whose search the helpers join (set by the shell).
  const SearchContext<B>* main = nullptr;
  // The helpers searching beside the main thread now: their nodes count in the reports and
  // in go nodes. Written by the main thread only (a helper's count is reset before it is
  // marked), read by the helpers too.
  std::atomic<bool> joined[HELPER_COUNT] = {};
  // Main thread only: how many of the search's helpers were still busy when it started.
  int late = 0;
  // The shell's steps of the helper protocol; none without helper threads.
  //   start_helpers    main thread, at the start: hand the position to the idle helpers
  //   join_late_helpers main thread, at a poll while some are late: let the idle ones join
  //   stop_helpers     main thread, at the end: tell the helpers the search is over
  //   take_position    a helper, at the start: copy the position the main thread handed over
  void (*start_helpers)(SearchContext<B>&) = nullptr;
  void (*join_late_helpers)(SearchContext<B>&) = nullptr;
  void (*stop_helpers)(SearchContext<B>&) = nullptr;
  void (*take_position)(SearchContext<B>&) = nullptr;
  HelperPool<B>* pool = nullptr;    // set by the shell when it runs helper threads
};

// The reset of limits and results done at initialisation and at every search start.
// The per-line report arrays and reported_moves keep their values.
template <class B> void reset_search_fields(SearchContext<B>& ctx) {
  ctx.stop = false;
  ctx.quit = false;
  ctx.ponderhit = false;
  ctx.strength_capped = false;
  ctx.root_depth = 0;
  ctx.root_move_number = 0;
  ctx.seldepth = 0;
  ctx.best_move = typename B::Move{};
  ctx.best_score = NO_SCORE;
  ctx.last_score = 0;
  ctx.best_changed = false;
  ctx.easy_move = false;
  ctx.score_dropped = false;
  ctx.last_score_dropped = false;
  ctx.poll_countdown = ctx.poll_interval();
  ctx.nodes.store(0, std::memory_order_relaxed);
  ctx.last_currmove_time = 0;
  ctx.pv_index = 0;
  ctx.max_pv_index = 0;
  ctx.best_move_score = 0;
  ctx.best_move_depth = 0;
  ctx.line_printed = false;
  ctx.silent_lines = 0;
}

// The nodes of a search as reported: the main thread's and those of the helpers that joined it.
template <class B> std::uint64_t total_nodes(const SearchContext<B>& ctx) {
  std::uint64_t total = ctx.nodes.load(std::memory_order_relaxed);
  const SearchShared<B>* shared = ctx.shared;
  if (shared == nullptr || shared->options == nullptr) return total;
  const int helpers = shared->options->thread_count - 1;
  for (int i = 0; i < helpers && i < HELPER_COUNT; ++i)
    if (shared->joined[i].load(std::memory_order_acquire) && shared->helpers[i] != nullptr)
      total += shared->helpers[i]->nodes.load(std::memory_order_relaxed);
  return total;
}

}  // namespace quenfel
