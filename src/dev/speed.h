// The speed command of quenfel64: counts the move tree of the current position twice, once
// with the plain generators and a legality test after each move, once with the search's
// staged move picker, and prints time, count and speed of each run. Both counts read the
// input as they go (count_poll.h): stop ends the command with the count it has.
#pragma once
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "search/context.h"
#include "search/movepick.h"
#include "search/time.h"
#include "dev/count_poll.h"
#include "dev/perft.h"

namespace quenfel {

// Leaves of the legal move tree below pos; depth below 2 counts the legal moves. The last
// ply has a loop of its own (no recursion in it, so that make and unmake keep their values
// in registers); it makes, tests and unmakes every move just the same. Only the nodes above
// it ask the poll.
template <int Us, class B, bool Leaf, class Poll>
[[gnu::flatten, gnu::noinline]] std::uint64_t count_legal_node(typename B::Position& pos, int depth, Poll& poll) {
  constexpr int Them = opposite(Us);
  if constexpr (!Leaf)
    if (poll.stopped()) return 0;
  typename B::Move list[MAX_MOVES];
  typename B::UndoRecord undo;
  const int n = gen_all<Us>(pos, list);
  // Out of check, a move of a piece that is not pinned (no king move, no en passant) cannot
  // leave the king attacked: the attack test after the move is needed only for the others.
  const std::uint64_t exposed = in_check<Us>(pos) ? ~std::uint64_t{0} : pinned_pieces<Us>(pos);
  std::uint64_t count = 0;
  for (int i = 0; i < n; ++i) {
    const auto m = list[i];
    make_move<Us>(pos, undo, m);
    const bool safe = moving_type(m) != KING && !is_special(m) && !(exposed >> from_sq(m) & 1);
    if (safe || !attacked_by<Them>(pos, side<Us>(pos).kingSquare)) {
      if constexpr (Leaf) count++;
      else count += depth > 2 ? count_legal_node<Them, B, false>(pos, depth - 1, poll)
                              : count_legal_node<Them, B, true>(pos, 1, poll);
    }
    unmake_move<Us>(pos, undo, m);
  }
  return count;
}
template <int Us, class B, class Poll> std::uint64_t count_legal(typename B::Position& pos, int depth, Poll& poll) {
  return depth < 2 ? count_legal_node<Us, B, true>(pos, depth, poll) : count_legal_node<Us, B, false>(pos, depth, poll);
}

// The same tree as the move picker hands it out (no legality test of its own).
template <int Us, class B, class Poll> std::uint64_t count_picked(SearchContext<B>& ctx, int depth, int ply, Poll& poll) {
  using Move = typename B::Move;
  constexpr int Them = opposite(Us);
  if (depth >= 2 && poll.stopped()) return 0;
  auto& pos = ctx.pos;
  MovePicker<B> mp;
  picker_init_verify<Us>(ctx, mp, ply, in_check<Us>(pos), Move{});
  typename B::UndoRecord undo;
  std::uint64_t count = 0;
  int ratio;
  for (Move m = pick_next<Us>(ctx, mp, ratio); m != Move{}; m = pick_next<Us>(ctx, mp, ratio)) {
    make_move<Us>(pos, undo, m);
    count += depth < 2 ? 1 : count_picked<Them, B>(ctx, depth - 1, ply + 1, poll);
    unmake_move<Us>(pos, undo, m);
  }
  return count;
}

inline void print_speed_line(std::FILE* out, std::int64_t elapsed, std::uint64_t count) {
  const std::uint64_t nps = elapsed > 0 ? count * 1000 / static_cast<std::uint64_t>(elapsed) : 0;
  std::fprintf(out, "info time %d nodes %" PRId64 " nps %" PRId64 "\n", static_cast<int>(elapsed),
               static_cast<std::int64_t>(count), static_cast<std::int64_t>(nps));
  std::fflush(out);
}

// speed N: a depth from 0 to MAX_PERFT_DEPTH (below 2 counts the moves); any other (-1 for a
// text that is no depth) is refused. A count that stop ends prints a line saying so, then its
// own line with what it has counted; the second count is not run then.
template <class B> void run_speed(SearchContext<B>& ctx, int depth, std::FILE* out) {
  if (depth < 0 || depth > MAX_PERFT_DEPTH) {
    std::fprintf(out, "info string speed needs a depth from 0 to %d\n", MAX_PERFT_DEPTH);
    std::fflush(out);
    return;
  }
  auto& pos = ctx.pos;
  CountPoll<B> poll(ctx.shared != nullptr ? ctx.shared->host : nullptr);
  auto report = [&](std::uint64_t count) {
    if (poll.interrupted()) std::fputs("info string speed stopped: the count below is not complete\n", out);
    print_speed_line(out, now_ms() - ctx.start_time, count);
  };
  recompute_position(pos);
  ctx.start_time = now_ms();
  report(with_colour(pos.sideToMove, [&]<int Us> { return count_legal<Us, B>(pos, depth, poll); }));
  if (poll.interrupted()) return;

  recompute_position(pos);
  reset_ordering(ctx);
  ctx.start_time = now_ms();
  report(with_colour(pos.sideToMove, [&]<int Us> { return count_picked<Us, B>(ctx, depth, 0, poll); }));
}

}  // namespace quenfel
