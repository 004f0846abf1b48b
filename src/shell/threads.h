// The helper threads: three threads created at start-up that search the main thread's
// position beside it, without limits and without output, sharing only the transposition
// table. ThreadCount - 1 of them join a search.
//
// Per helper three auto-reset signals (shell/signal.h): started (the thread runs), ready
// (it is idle and about to wait for go) and go (it may read the shared state). One mutex
// guards the shared state and the published copy of the position. Nothing spins.
//
// The main thread keeps, per helper, whether it "holds" it: it has taken the helper's ready
// signal and not yet given go, so the helper is waiting and touches nothing. Every ready is
// taken once and followed by at most one go, which keeps both signals at most 1; a helper
// that leaves gives one last ready, so that its end can be waited for like an idle state.
//
// A search start never waits for a helper: one that is still finishing the previous search
// (on a busy machine it may not even be running) is left out, and joins the search in
// progress at a later poll of the main thread once it has become idle. The clock of a fast
// game does not pay for a helper the system has not scheduled.
#pragma once
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "search/context.h"
#include "search/start.h"
#include "shell/options.h"
#include "shell/rawio.h"
#include "shell/signal.h"

namespace quenfel {

namespace shell {
template <class B> void start_helpers(SearchContext<B>& ctx);
template <class B> void join_late_helpers(SearchContext<B>& ctx);
template <class B> void stop_helpers(SearchContext<B>& ctx);
template <class B> void take_published_position(SearchContext<B>& ctx);
}  // namespace shell

template <class B> struct HelperPool final : HelperThreads<B> {
  struct Helper {
    shell::Signal started;
    shell::Signal ready;
    shell::Signal go;
    std::thread thread;
    std::unique_ptr<SearchContext<B>> ctx;
    bool held = false;  // main thread only
  };

  std::mutex mutex;  // the shared state's changes and what is published
  std::unique_ptr<typename B::Position> published;
  // What the helpers take of the main thread's limits, published with the position: they
  // search the same root moves and lines, and stop at the same node count, but only the
  // shared state ends their searches otherwise.
  SearchLimits published_limits;
  Helper helpers[HELPER_COUNT];
  int started = 0;  // helpers whose thread runs (all of them unless the system refused a thread)
  SearchShared<B>* shared = nullptr;
  const shell::Options* options = nullptr;  // the Threads value: how many helpers join a search

  HelperPool() = default;
  HelperPool(const HelperPool&) = delete;
  HelperPool& operator=(const HelperPool&) = delete;
  ~HelperPool() override;

  void start_helpers(SearchContext<B>& main) override { shell::start_helpers(main); }
  void join_late_helpers(SearchContext<B>& main) override { shell::join_late_helpers(main); }
  void stop_helpers(SearchContext<B>& main) override { shell::stop_helpers(main); }
  void take_position(SearchContext<B>& helper) override { shell::take_published_position(helper); }
};

}  // namespace quenfel

namespace quenfel::shell {

template <class B>
void init_search_context(int index, SearchContext<B>& ctx, SearchShared<B>* shared, int poll_interval);
namespace detail {

template <class B> void set_state(HelperPool<B>& pool, int state) {
  std::lock_guard<std::mutex> lock(pool.mutex);
  pool.shared->state.store(state, std::memory_order_release);
}

template <class B> int read_state(HelperPool<B>& pool) {
  std::lock_guard<std::mutex> lock(pool.mutex);
  return pool.shared->state.load(std::memory_order_relaxed);
}

// Waits until helper i is idle and keeps it waiting.
template <class B> void hold(typename HelperPool<B>::Helper& h) {
  if (h.held) return;
  h.ready.acquire();
  h.held = true;
}

template <class B> void send_go(typename HelperPool<B>::Helper& h) {
  h.held = false;
  h.go.release();
}

// Helpers that join a search of the main thread.
template <class B> int active_helpers(const HelperPool<B>& pool) {
  int n = pool.options != nullptr ? pool.options->thread_count - 1 : 0;
  if (n > pool.started) n = pool.started;
  return n < 0 ? 0 : n;
}

template <class B> HelperPool<B>* pool_of(SearchContext<B>& ctx) {
  if (ctx.thread_index != MAIN_THREAD || ctx.shared == nullptr) return nullptr;
  HelperPool<B>* pool = static_cast<HelperPool<B>*>(ctx.shared->threads);
  return pool != nullptr && pool->started > 0 ? pool : nullptr;
}

// The helper thread: waits for go, then does what the shared state says, until state 3.
template <class B> void helper_main(typename HelperPool<B>::Helper& h, HelperPool<B>& pool) {
  SearchContext<B>& ctx = *h.ctx;
  SearchLimits limits;  // taken from the published ones at the start (take_published_position)
  h.started.release();
  for (;;) {
    h.ready.release();
    h.go.acquire();
    const int state = read_state(pool);
    if (state == SearchShared<B>::END) break;
    if (state == SearchShared<B>::SEARCH) start_search(ctx, limits);
  }
  h.ready.release();  // the end of the thread, for end_helper_threads
}

// Sends helper i (held) into the search in progress.
template <class B> void join_search(SearchShared<B>& shared, typename HelperPool<B>::Helper& h, int i) {
  // The helper resets it too; done here so that no report of this search sees the count of
  // the previous one.
  h.ctx->nodes.store(0);
  shared.joined[i].store(true, std::memory_order_release);
  send_go<B>(h);
}

}  // namespace detail

// At start-up: the published position, the shared state, and the three helpers with their
// own contexts and caches, each started and waited for. A thread the system refuses leaves
// the helpers before it; the engine then searches with fewer threads.
template <class B> void create_helper_threads(SearchShared<B>& shared) {
  HelperPool<B>* pool = static_cast<HelperPool<B>*>(shared.threads);
  if (pool == nullptr || pool->started > 0 || !SYSTEM_THREADS) return;
  pool->shared = &shared;
  pool->published = std::make_unique<typename B::Position>();
  set_start_position(*pool->published);
  shared.state.store(SearchShared<B>::PARK, std::memory_order_relaxed);
  for (int i = 0; i < HELPER_COUNT; ++i) {
    auto& h = pool->helpers[i];
    h.ctx = std::make_unique<SearchContext<B>>();
    init_search_context(i, *h.ctx, &shared, MAIN_POLL_INTERVAL);
    try {
      h.thread = std::thread(detail::helper_main<B>, std::ref(h), std::ref(*pool));
    } catch (const std::system_error&) {
      h.ctx.reset();
      break;
    }
    h.started.acquire();
    shared.helpers[i] = h.ctx.get();
    pool->started = i + 1;
  }
}

// Waits until every helper is idle and keeps them all waiting: afterwards nothing but the
// main thread touches the table or the options until the next search releases helpers.
template <class B> void park_all_helpers(SearchShared<B>& shared) {
  HelperPool<B>* pool = static_cast<HelperPool<B>*>(shared.threads);
  if (pool == nullptr) return;
  for (int i = 0; i < pool->started; ++i) detail::hold<B>(pool->helpers[i]);
}

// The main thread's hand-over at a search start: publishes its position (after its rebuild)
// and sends the active helpers that are idle into the search; the others are left out for
// now (see join_late_helpers). Waits for nothing.
template <class B> void start_helpers(SearchContext<B>& ctx) {
  HelperPool<B>* pool = detail::pool_of(ctx);
  if (pool == nullptr) return;
  SearchShared<B>& shared = *pool->shared;
  for (auto& j : shared.joined) j.store(false, std::memory_order_relaxed);
  shared.late = 0;
  const int n = detail::active_helpers(*pool);
  if (n == 0) return;
  for (int i = 0; i < n; ++i) {
    auto& h = pool->helpers[i];
    if (!h.held) h.held = h.ready.try_acquire();
  }
  {
    std::lock_guard<std::mutex> lock(pool->mutex);
    *pool->published = ctx.pos;
    SearchLimits& limits = pool->published_limits;
    limits = SearchLimits{};
    limits.wait_for_stop = true;
    limits.node_limit = ctx.limits.node_limit;
    limits.root_move_count = ctx.limits.root_move_count;
    for (int i = 0; i < limits.root_move_count; ++i) limits.root_moves[i] = ctx.limits.root_moves[i];
    limits.multipv_count = ctx.limits.multipv_count;
    shared.search_id.fetch_add(1, std::memory_order_relaxed);
    shared.state.store(SearchShared<B>::SEARCH, std::memory_order_release);
  }
  for (int i = 0; i < n; ++i) {
    auto& h = pool->helpers[i];
    if (h.held)
      detail::join_search<B>(shared, h, i);
    else
      ++shared.late;
  }
}

// From the main thread's poll while helpers are late: each one that has become idle joins
// the search in progress (the published position and the state are still those of this
// search).
template <class B> void join_late_helpers(SearchContext<B>& ctx) {
  HelperPool<B>* pool = detail::pool_of(ctx);
  if (pool == nullptr) return;
  SearchShared<B>& shared = *pool->shared;
  const int n = detail::active_helpers(*pool);
  for (int i = 0; i < n && shared.late > 0; ++i) {
    auto& h = pool->helpers[i];
    if (shared.joined[i].load(std::memory_order_relaxed)) continue;
    if (!h.held) h.held = h.ready.try_acquire();
    if (!h.held) continue;
    detail::join_search<B>(shared, h, i);
    --shared.late;
  }
}

// Tells the helpers that the search is over; they stop within their next poll interval.
// Does not wait for them (the next park does).
template <class B> void stop_helpers(SearchContext<B>& ctx) {
  HelperPool<B>* pool = detail::pool_of(ctx);
  if (pool == nullptr || detail::active_helpers(*pool) == 0) return;
  detail::set_state(*pool, SearchShared<B>::STOP);
  pool->shared->late = 0;
}

// A helper's step in the hand-over: take the published position and limits.
template <class B> void take_published_position(SearchContext<B>& ctx) {
  HelperPool<B>* pool = ctx.shared != nullptr ? static_cast<HelperPool<B>*>(ctx.shared->threads) : nullptr;
  if (pool == nullptr || pool->published == nullptr) return;
  std::lock_guard<std::mutex> lock(pool->mutex);
  ctx.pos = *pool->published;
  ctx.limits = pool->published_limits;
  ctx.search_id = pool->shared->search_id.load(std::memory_order_relaxed);
}

// Ends every helper thread and waits for it: state 3 (a helper still searching stops on it
// too), then go to each once it is idle (or has left: its last ready), then join. Then,
// with no helper left to read them (a helper counts the others' nodes for go nodes), the
// shared pointers go and the helpers' caches are freed.
template <class B> void end_helper_threads(HelperPool<B>& pool) {
  if (pool.started == 0) return;
  detail::set_state(pool, SearchShared<B>::END);
  for (int i = 0; i < pool.started; ++i) {
    auto& h = pool.helpers[i];
    detail::hold<B>(h);
    detail::send_go<B>(h);
    h.thread.join();
  }
  for (int i = 0; i < pool.started; ++i) {
    auto& h = pool.helpers[i];
    pool.shared->helpers[i] = nullptr;
    h.ctx->material_table.reset();
    h.ctx->pawn_table.reset();
  }
  pool.started = 0;
}

}  // namespace quenfel::shell

template <class B> quenfel::HelperPool<B>::~HelperPool() { shell::end_helper_threads(*this); }
