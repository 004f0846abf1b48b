// Time, in one place: the two budgets drawn from a clock (TimeBudget, search/limits.h), the
// poll that the search calls every few nodes (the main thread's commands and the clock, a
// helper's look at the shared state), and the rules between iterations. The rules are told
// once, in docs/uci.md (Time use); the numbers they use are the constants below.
#pragma once
#include <cstdint>

#include "search/context.h"
#include "search/draw.h"
#include "search/limits.h"

namespace quenfel {

// Steady-clock milliseconds (any fixed origin).
std::int64_t now_ms();

template <class B> inline int elapsed_ms(const SearchContext<B>& ctx) {
  return static_cast<int>(now_ms() - ctx.start_time);
}

// The clock's budgets (ms and percent).
inline constexpr int CLOCK_USED_PERCENT = 95;        // the share of the clock a budget is drawn from
inline constexpr int CLOCK_RESERVE_MS = 1000;        // held back from a clock of ten seconds or more
inline constexpr int SHORT_CLOCK_KEPT_DIVISOR = 10;  // a shorter clock holds back a tenth of itself,
inline constexpr int CLOCK_CUSHION_MS = 200;         // but never less than this cushion, and enough
inline constexpr int CLOCK_BOTTOM_MOVES = 80;        // for these moves to lose what the increment
                                                     // falls short of the lag
// What a move costs beyond its plan on a busy machine: the poll between two looks at the
// clock, the first nodes, the helpers' hand-over, two cores shared by two pondering engines,
// the pipes and the GUI.
inline constexpr int CLOCK_LAG_MS = 10;
inline constexpr int INCREMENT_SPENT_PERCENT = 50;  // of the increment, where the reserve is smaller,
inline constexpr int BOTTOM_CLOCK_PERCENT = 85;     // within this share of the clock
inline constexpr int CLOCK_MARGIN_MS = 100;         // less this margin
inline constexpr int MOVES_TO_GO = 25;              // the moves a clock is shared over, at most
inline constexpr int MAX_TIME_PERCENT = 50;         // max_time: this share of the clock and increments
// A fixed time per move (go movetime) is max_time; the target is this many times it, so that
// none of the target's shares between iterations ends such a search before its time is up.
inline constexpr int MOVETIME_TARGET_FACTOR = 5;

// The stops between iterations, in shares of the target time.
inline constexpr int EASY_MOVE_PERCENT = 20;     // a first iteration whose best move stood out
inline constexpr int STABLE_MOVE_PERCENT = 60;   // the best move unchanged and the score not dropping
inline constexpr int FULL_TARGET_PERCENT = 100;  // any other whose score is not dropping

// The least that a short clock keeps back with this increment (ms).
constexpr int clock_cushion(int inc) {
  const int unpaid = inc < 0 ? CLOCK_LAG_MS : inc < CLOCK_LAG_MS ? CLOCK_LAG_MS - inc : 0;
  return CLOCK_CUSHION_MS + CLOCK_BOTTOM_MOVES * unpaid;
}
static_assert(clock_cushion(0) == CLOCK_RESERVE_MS, "without an increment a short clock keeps the whole second");

// Budgets for the side to move: time and inc are its clock and increment (negative = not
// given), movestogo the moves left to the control (-1 = not given), movetime a fixed time per
// move (-1 = not given). A fixed time wins over the clock; with neither there is no limit.
// move_overhead (ms, the Move Overhead option) is taken off the clock first: time the GUI or
// the network loses between the engine's answer and the clock.
TimeBudget time_budget(int time, int inc, int movestogo, int movetime, int move_overhead = 0);

// The clock does not cut the first iteration short before it has searched this many nodes
// (a few ms): a move picked from a half-searched first iteration is little better than a
// random one. Only positions with enormous quiescence trees take longer than that.
inline constexpr std::uint64_t FIRST_ITERATION_NODES = 10000;

// What a command read during the search does to it. ponderhit counts only while the move
// waits for it.
template <class B> void apply_command(SearchContext<B>& ctx, Command command) {
  SearchLimits& limits = ctx.limits;
  switch (command) {
    case Command::NONE:
      break;
    case Command::STOP:
    case Command::QUIT:
      limits.wait_for_stop = false;
      ctx.stop = true;
      break;
    case Command::PONDERHIT:
      if (limits.wait_for_stop) {
        limits.wait_for_stop = false;
        ctx.ponderhit = true;
      }
      break;
    case Command::END_OF_INPUT:
      // The program ends after this search. A search that only a stop could end (infinite,
      // ponder, or without any limit) ends now, as on quit; one with a depth, a clock or a
      // node count runs to its limit (go mate alone may not end).
      if (limits.wait_for_stop || (!limits.depth_limited && !limits.budget.time_limited && limits.node_limit == 0)) {
        limits.wait_for_stop = false;
        ctx.stop = true;
      }
      break;
  }
}

// Called by the search whenever poll_countdown runs out.
template <class B> void check_time(SearchContext<B>& ctx) {
  SearchShared<B>* shared = ctx.shared;
  if (ctx.thread_index != MAIN_THREAD) {
    if (shared == nullptr) return;
    // The search is over, the threads end, or this helper is still on an older search.
    if (shared->state.load(std::memory_order_acquire) >= SearchShared<B>::STOP ||
        shared->search_id.load(std::memory_order_relaxed) != ctx.search_id)
      ctx.stop = true;
    // go nodes counts every thread. The helpers stop by themselves once the count is
    // reached, so that the count holds even while the main thread is kept waiting for a
    // core: the threads together overshoot it by no more than each one's poll interval.
    else if (ctx.limits.node_limit != 0 && shared->main != nullptr && total_nodes(*shared->main) >= ctx.limits.node_limit)
      ctx.stop = true;
    return;
  }
  const int elapsed = elapsed_ms(ctx);
  if (shared != nullptr && shared->late > 0 && shared->threads != nullptr) shared->threads->join_late_helpers(ctx);
  SearchHost<B>* host = shared != nullptr ? shared->host : nullptr;
  // After the end of the input nothing more is read.
  while (host != nullptr && !ctx.stop) {
    const Command command = host->next_command();
    if (command == Command::NONE) break;
    apply_command(ctx, command);
    if (command == Command::END_OF_INPUT) break;
  }
  if (ctx.limits.node_limit != 0) {
    // The next look comes when the limit would be reached by this thread alone, so that a
    // single thread stops at exactly the limit.
    const std::uint64_t total = total_nodes(ctx);
    if (total >= ctx.limits.node_limit)
      ctx.stop = true;
    else if (ctx.limits.node_limit - total < static_cast<std::uint64_t>(ctx.poll_countdown))
      ctx.poll_countdown = static_cast<int>(ctx.limits.node_limit - total);
  }
  if (ctx.limits.strength_nodes != 0 && !ctx.stop) {
    // A weaker level: the move is due once the level's nodes are spent, the first iteration
    // always finished. The next look comes when this thread alone would reach the cap.
    const std::uint64_t total = total_nodes(ctx);
    if (total >= ctx.limits.strength_nodes && ctx.root_depth > 1) {
      ctx.stop = true;
    } else if (total < ctx.limits.strength_nodes && ctx.limits.strength_nodes - total < static_cast<std::uint64_t>(ctx.poll_countdown)) {
      ctx.poll_countdown = static_cast<int>(ctx.limits.strength_nodes - total);
    }
  }
  if (ctx.limits.budget.time_limited && (ctx.root_depth > 1 || ctx.nodes.load() >= FIRST_ITERATION_NODES)) {
    if (elapsed >= ctx.limits.budget.max_time && !ctx.limits.wait_for_stop) ctx.stop = true;
    // After a ponderhit the target ends the search at once, unless the first root move is
    // still being searched or the score is falling.
    if (elapsed >= ctx.limits.budget.target_time && ctx.root_move_number == 0 && !ctx.score_dropped && !ctx.last_score_dropped &&
        !ctx.limits.wait_for_stop && ctx.ponderhit)
      ctx.stop = true;
  }
}

// go mate: the score of the best line is a mate in mate_limit moves or fewer.
template <class B> bool mate_limit_reached(const SearchContext<B>& ctx, int score) {
  return ctx.limits.mate_limit > 0 && score > MATE_BOUND && score <= MATE && mate_moves(score) <= ctx.limits.mate_limit;
}

// The rules after a finished iteration: the depth and mate limits, then the fractions of the
// target (best_score is the score of the first line). Sets stop when the search is to end here.
// The depth, the mate distance and a weaker level's nodes end the iterations of an infinite
// or ponder search too (its move then waits for stop or ponderhit); the clock does not.
template <class B> void stop_after_iteration(SearchContext<B>& ctx, int elapsed, int best_score) {
  if (ctx.limits.strength_nodes != 0 && total_nodes(ctx) >= ctx.limits.strength_nodes) ctx.stop = true;
  if (ctx.limits.depth_limited && ctx.root_depth >= ctx.limits.depth_limit) ctx.stop = true;
  if (mate_limit_reached(ctx, best_score)) ctx.stop = true;
  if (ctx.limits.wait_for_stop || !ctx.limits.budget.time_limited) return;
  // 64-bit: a target from a clock of some weeks times 60 does not fit in 32 bits.
  const std::int64_t t = ctx.limits.budget.target_time;
  if (elapsed >= t * EASY_MOVE_PERCENT / 100 && ctx.easy_move) ctx.stop = true;
  if (elapsed >= t * STABLE_MOVE_PERCENT / 100 && !ctx.last_score_dropped && !ctx.best_changed) ctx.stop = true;
  if (elapsed >= t * FULL_TARGET_PERCENT / 100 && !ctx.last_score_dropped) ctx.stop = true;
}

}  // namespace quenfel
