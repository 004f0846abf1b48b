// The one way a search is started, by the UCI shell, the tool's bench and the tests alike:
// the limits are taken whole, the context and the position's derived data are reset, the
// helpers (when the shell runs any) are handed the position, the side to move's iterative
// deepening runs, and the host is told the search has ended.
#pragma once
#include "search/context.h"
#include "search/movepick.h"
#include "search/root.h"
#include "search/time.h"
#include "search/tt.h"

namespace quenfel {

// Runs one whole search in the calling thread and returns when it is over.
template <class B> void start_search(SearchContext<B>& ctx, const SearchLimits& limits) {
  SearchShared<B>& shared = *ctx.shared;
  ctx.start_time = now_ms();
  ctx.limits = limits;
  ctx.state() = {};
  ctx.poll_countdown = ctx.poll_interval();
  if (limits.node_limit != 0 && limits.node_limit < static_cast<std::uint64_t>(ctx.poll_countdown))
    ctx.poll_countdown = static_cast<int>(limits.node_limit);
  if (limits.strength_nodes != 0 && limits.strength_nodes < static_cast<std::uint64_t>(ctx.poll_countdown))
    ctx.poll_countdown = static_cast<int>(limits.strength_nodes);
  const bool main_thread = ctx.thread_index == MAIN_THREAD;
  if (!main_thread && shared.threads != nullptr) shared.threads->take_position(ctx);
  recompute_position(ctx.pos);
  reset_ordering(ctx);
  // The same position always draws the same root bonuses.
  ctx.noise_seed = full_key(ctx.pos);
  if (main_thread) {
    if (shared.host != nullptr) shared.host->search_started(ctx);
    shared.tt->new_generation(ctx.thread_index);
    if (shared.threads != nullptr) shared.threads->start_helpers(ctx);
  }
  // With no legal move iterate returns at once: best_move stays empty.
  with_colour(ctx.pos.sideToMove, [&]<int Us> { iterate<Us>(ctx); });
  if (main_thread) {
    if (shared.threads != nullptr) shared.threads->stop_helpers(ctx);
    if (shared.host != nullptr) shared.host->search_ended(ctx);
  }
}

}  // namespace quenfel
