// The per-thread search context and the state that all search threads share.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/types.h"
#include "search/board.h"
#include "search/host.h"
#include "search/limits.h"

namespace quenfel {

class TransTable;  // search/tt.h

// Plies below the root the killer table has room for.
inline constexpr int KILLER_PLIES = 256;
// Principal variations a search can keep apart (MultiPV) at the most.
inline constexpr int MAX_LINES = 8;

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

// Nodes between two looks of a helper at the shared state. A helper's look is one atomic
// load, so it looks far more often than the main thread polls input and the clock: a
// stopped search must hand its helpers back within a fraction of a millisecond, or the
// next move pays for their last stretch of nodes.
inline constexpr int HELPER_POLL_INTERVAL = 256;
// Nodes between two looks of the main thread at its commands and the clock, unless the
// shell sets its own: about half a millisecond of search, so a time limit, stop or
// ponderhit is kept to within a millisecond or so even where nodes are slow (huge
// quiescence trees) or the thread gets only part of a core. A look costs a clock read and
// a look at the queue of standard input.
inline constexpr int MAIN_POLL_INTERVAL = 1024;

// A thread's node count, read by the main thread for its reports while the owner counts
// (relaxed accesses); copied by value, so that a whole state can be reset by assignment.
class NodeCounter {
 public:
  NodeCounter() = default;
  NodeCounter(const NodeCounter& other) : count_(other.load()) {}
  NodeCounter& operator=(const NodeCounter& other) {
    store(other.load());
    return *this;
  }
  std::uint64_t load() const { return count_.load(std::memory_order_relaxed); }
  void store(std::uint64_t n) { count_.store(n, std::memory_order_relaxed); }
  void add_one() { store(load() + 1); }

 private:
  std::atomic<std::uint64_t> count_{0};
};

// What one search finds out and decides as it goes; every search starts from a fresh one.
template <class Move> struct SearchState {
  bool stop = false;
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
  int poll_countdown = 0;
  NodeCounter nodes;
  int pv_index = 0;  // the line being searched (MultiPV), from 0
  // The root move of each line of this iteration so far: the later lines leave them out.
  Move line_moves[MAX_LINES]{};
  // The score of best_move and the depth it comes from, kept also while the reports are
  // silent: a search that ends before it has reported a line reports this one.
  int best_move_score = 0;
  int best_move_depth = 0;
  // The seed of a weaker level's root bonuses: the same position always draws the same.
  std::uint64_t noise_seed = 0;
};

// One searching thread on board B (see search/board.h).
template <SearchBoard B> struct SearchContext : SearchState<typename B::Move> {
  using Position = typename B::Position;
  using Move = typename B::Move;

  int thread_index = MAIN_THREAD;
  int main_poll_interval = MAIN_POLL_INTERVAL;
  std::int64_t start_time = 0;  // steady-clock milliseconds
  SearchLimits limits;          // of the search in progress, or of the last one

  Position pos;
  KillerTable<Move> killers;
  HistoryTable history;
  std::unique_ptr<typename B::MaterialTable> material_table;
  std::unique_ptr<typename B::PawnTable> pawn_table;

  SearchShared<B>* shared = nullptr;
  // Helpers: the search they were handed (see SearchShared::search_id).
  unsigned search_id = 0;

  SearchState<Move>& state() { return *this; }
  void add_node() { this->nodes.add_one(); }
  int poll_interval() const { return thread_index == MAIN_THREAD ? main_poll_interval : HELPER_POLL_INTERVAL; }
};

// The helper threads that search beside the main thread, as the search sees them: whoever
// runs them supplies their hand-over in these steps. Each step may be taken with no helper
// running at all.
template <class B> class HelperThreads {
 public:
  virtual ~HelperThreads() = default;
  // Main thread, at the start: hand the position to the idle helpers.
  virtual void start_helpers(SearchContext<B>& main) = 0;
  // Main thread, at a poll while some are late: let the idle ones join.
  virtual void join_late_helpers(SearchContext<B>& main) = 0;
  // Main thread, at the end: tell the helpers the search is over.
  virtual void stop_helpers(SearchContext<B>& main) = 0;
  // A helper, at the start: take the position and limits the main thread handed over.
  virtual void take_position(SearchContext<B>& helper) = 0;
};

// Shared by the main thread and the helpers; the search reads `state` and `search_id` in
// check_time.
template <class B> struct SearchShared {
  static constexpr int PARK = 0, SEARCH = 1, STOP = 2, END = 3;
  TransTable* tt = nullptr;
  // The main thread's reports and commands; none: it searches silently.
  SearchHost<B>* host = nullptr;
  std::atomic<int> state{PARK};
  // Counts the searches handed to helpers. A helper still busy with an older one sees the
  // difference at its next look and stops, whatever the state says by then.
  std::atomic<unsigned> search_id{0};
  SearchContext<B>* helpers[HELPER_COUNT] = {};
  // The main thread's context, whose search the helpers join (set by the shell).
  const SearchContext<B>* main = nullptr;
  // The helpers searching beside the main thread now: their nodes count in the reports and
  // in go nodes. Written by the main thread only (a helper's count is reset before it is
  // marked), read by the helpers too.
  std::atomic<bool> joined[HELPER_COUNT] = {};
  // Main thread only: how many of the search's helpers were still busy when it started.
  int late = 0;
  // The helper threads' hand-over; none: the search runs alone.
  HelperThreads<B>* threads = nullptr;
};

// The nodes of a search as reported: the main thread's and those of the helpers that joined it.
template <class B> std::uint64_t total_nodes(const SearchContext<B>& ctx) {
  std::uint64_t total = ctx.nodes.load();
  const SearchShared<B>* shared = ctx.shared;
  if (shared == nullptr) return total;
  for (int i = 0; i < HELPER_COUNT; ++i)
    if (shared->joined[i].load(std::memory_order_acquire) && shared->helpers[i] != nullptr)
      total += shared->helpers[i]->nodes.load();
  return total;
}

}  // namespace quenfel
