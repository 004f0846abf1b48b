// The one way a search is started, by the UCI shell, the tool's bench and the tests alike:
// the limits are taken whole, the context and the position's derived data are reset, the
// helpers (when the shell runs any) are handed the position, the side to move's iterative
// deepening runs, and the main thread prints its best move, or withholds it while a stop or
// ponderhit is awaited.
#pragma once
#include "search/context.h"
#include "search/movepick.h"
#include "search/report.h"
#include "search/root.h"
#include "search/time.h"
#include "search/tt.h"

namespace quenfel {

// Runs one whole search in the calling thread and returns when it is over.
template <class B> void start_search(SearchContext<B>& ctx, const SearchLimits& limits) {
  SearchShared<B>& shared = *ctx.shared;
  ctx.start_time = now_ms();
  ctx.wait_for_stop = limits.wait_for_stop;
  ctx.depth_limited = limits.depth_limited;
  ctx.depth_limit = limits.depth_limit;
  ctx.time_limited = limits.budget.time_limited;
  ctx.target_time = limits.budget.target_time;
  ctx.max_time = limits.budget.max_time;
  ctx.node_limit = limits.node_limit;
  ctx.mate_limit = limits.mate_limit;
  ctx.root_filter_count = limits.root_move_count;
  for (int i = 0; i < limits.root_move_count; ++i)
    ctx.root_filter[i] = static_cast<typename B::Move>(limits.root_moves[i]);
  reset_search_fields(ctx);
  if (ctx.node_limit != 0 && ctx.node_limit < static_cast<std::uint64_t>(ctx.poll_countdown))
    ctx.poll_countdown = static_cast<int>(ctx.node_limit);
  const bool main_thread = ctx.thread_index == MAIN_THREAD;
  if (!main_thread && shared.take_position != nullptr) shared.take_position(ctx);
  recompute_position(ctx.pos);
  reset_ordering(ctx);
  if (main_thread) {
    ctx.bestmove_withheld = false;
    shared.tt->new_generation(ctx.thread_index);
    if (shared.start_helpers != nullptr) shared.start_helpers(ctx);
  }
  // With no legal move iterate returns at once: best_move stays 0 ("0000").
  if (ctx.pos.sideToMove == WHITE)
    iterate<WHITE>(ctx);
  else
    iterate<BLACK>(ctx);
  if (main_thread) {
    if (shared.stop_helpers != nullptr) shared.stop_helpers(ctx);
    // The position may change before a withheld best move is printed: its line goes now.
    report_final_line(ctx);
    if (ctx.stop || !ctx.wait_for_stop)
      print_bestmove(ctx);
    else
      ctx.bestmove_withheld = true;
  }
}

}  // namespace quenfel
