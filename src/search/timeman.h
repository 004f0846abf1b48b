// The clock and the periodic check of the search: input polling for the main thread,
// the clock stop rules, and the stop signal of the helper threads.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "search/context.h"

namespace quenfel {

// Steady-clock milliseconds (any fixed origin).
std::int64_t now_ms();

template <class B> inline int elapsed_ms(const SearchContext<B>& ctx) {
  return static_cast<int>(now_ms() - ctx.start_time);
}

// One line read while searching: stop, ponderhit and quit act on the search, isready is
// answered at once (a GUI may ask a thinking engine), everything else is dropped.
template <class B> void poll_input(SearchContext<B>& ctx, const std::vector<std::string_view>& tokens) {
  if (tokens.empty()) return;
  const std::string_view cmd = tokens[0];
  if (cmd == "isready" && tokens.size() == 1) {
    if (ctx.shared != nullptr) {
      std::fputs("readyok\n", ctx.shared->out);
      std::fflush(ctx.shared->out);
    }
  } else if (cmd == "stop" && tokens.size() == 1) {
    ctx.wait_for_stop = 0;
    ctx.stop = 1;
  } else if (cmd == "ponderhit" && tokens.size() == 1 && ctx.wait_for_stop) {
    ctx.wait_for_stop = 0;
    ctx.ponderhit = 1;
  } else if (cmd == "quit" && tokens.size() == 1) {
    ctx.quit = 1;
    ctx.stop = 1;
  }
}

inline constexpr std::uint64_t FIRST_ITERATION_NODES = 10000;

// Called by the search whenever poll_countdown runs out.
template <class B> void check_time(SearchContext<B>& ctx) {
  SearchShared<B>* shared = ctx.shared;
  if (ctx.thread_index != 3) {
    // Stop, or the end of the helper threads.
    if (shared != nullptr && shared->state.load(std::memory_order_acquire) >= SearchShared<B>::STOP) ctx.stop = 1;
    return;
  }
  const int elapsed = elapsed_ms(ctx);
  if (shared != nullptr && shared->late > 0 && shared->join_late_helpers != nullptr) shared->join_late_helpers(ctx);
  CommandInput* input = shared != nullptr ? shared->input : nullptr;
  if (input != nullptr) {
    // Reserved once per thread, so polling does not allocate during a search.
    static thread_local std::vector<std::string_view> tokens = [] {
      std::vector<std::string_view> v;
      v.reserve(1024);
      return v;
    }();
    while (!ctx.stop && input->input_waiting()) {
      tokens.clear();
      if (!input->read_command(tokens)) {
        // End of input: the program ends after this search. A search that only a stop
        // could end (infinite, ponder, or without any limit) ends now, as on quit; one
        // with a depth or a clock runs to its limit.
        ctx.quit = 1;
        if (ctx.wait_for_stop || (!ctx.depth_limited && !ctx.time_limited)) ctx.stop = 1;
        break;
      }
      poll_input(ctx, tokens);
    }
  }
  // The clock does not cut the first iteration short before it has searched this many nodes
  // (a few ms): a move picked from a half-searched first iteration is little better than a
  // random one. Only positions with enormous quiescence trees take longer than that.
  if (ctx.time_limited && (ctx.root_depth > 1 || ctx.nodes.load(std::memory_order_relaxed) >= FIRST_ITERATION_NODES)) {
    if (elapsed >= ctx.max_time && !ctx.wait_for_stop) ctx.stop = 1;
    if (elapsed >= ctx.target_time && ctx.root_move_number == 0 && ctx.score_dropped == 0 &&
        ctx.last_score_dropped == 0 && !ctx.wait_for_stop && ctx.ponderhit)
      ctx.stop = 1;
  }
}

}  // namespace quenfel
