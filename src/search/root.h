// The root: iterative deepening, the two root searches (full-window scoring at depth 1,
// principal-variation search from depth 2), root extensions, MultiPV and the stop rules
// between iterations.
#pragma once
#include <algorithm>

#include "search/context.h"
#include "search/movepick.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/time.h"

namespace quenfel {

// Depth of the child of root move m: one ply less, plus at most one ply of extensions for a
// check, a winning recapture, a safe push to the 7th rank and a passed-pawn move.
template <int Us, class B> inline int root_child_depth(SearchContext<B>& ctx, typename B::Move m, int depth, int check) {
  auto& pos = ctx.pos;
  int ext = check ? ONE_PLY : 0;
  if (recapture_gains<Us>(pos, m)) ext += ONE_PLY;
  if (safe_push7<Us>(pos, m)) ext += ONE_PLY;
  if (passer_push<Us>(pos, m)) ext += ONE_PLY;
  return ext <= ONE_PLY ? depth - ONE_PLY + ext : depth;
}

// best_move has just been set: its score and the depth of the iteration it comes from, for
// the line of a search that ends before it has printed one.
template <class B> inline void note_best_move(SearchContext<B>& ctx, int score) {
  ctx.best_move_score = score;
  ctx.best_move_depth = ctx.root_depth;
}

// A weaker level's bonus for root move m (0 at full strength). Mate scores take none, so
// that a mate found is never traded for a random move.
template <class B> inline int bonus_of(const SearchContext<B>& ctx, typename B::Move m) {
  return ctx.limits.root_noise > 0 ? root_bonus(ctx.noise_seed, static_cast<std::uint32_t>(m), ctx.limits.root_noise) : 0;
}
inline int with_bonus(int v, int bonus) { return v > MATE_BOUND || v < -MATE_BOUND ? v : v + bonus; }
inline int without_bonus(int v, int bonus) { return v > MATE_BOUND || v < -MATE_BOUND ? v : v - bonus; }

// A search stopped before its first iteration is over still answers with a move: the best
// of the moves scored so far, or the first legal move when none is (its score is then the
// static evaluation, the only one there is).
template <int Us, class B>
void keep_a_move(SearchContext<B>& ctx, int scored, const typename B::Move* moves, const int* scores) {
  if (ctx.best_move != typename B::Move{}) return;
  int best = 0;
  for (int i = 1; i < scored; ++i)
    if (scores[i] > scores[best]) best = i;
  ctx.best_move = moves[best];
  note_best_move(ctx, scored > 0 ? without_bonus(scores[best], bonus_of(ctx, moves[best])) : evaluate_for<Us>(ctx, -MATE, MATE));
}

// Depth 1: every move with the full window, exact scores, sorted.
template <int Us, class B>
int root_search_first(SearchContext<B>& ctx, int depth, int n, typename B::Move* moves, int* scores) {
  using Move = typename B::Move;
  constexpr int Them = opposite(Us);
  auto& pos = ctx.pos;
  if (ctx.stop) {
    keep_a_move<Us>(ctx, 0, moves, scores);
    return 0;
  }
  ctx.add_node();
  typename B::UndoRecord undo;
  Move child_best{};
  for (int i = 0; i < n; ++i) {
    const Move m = moves[i];
    const int check = gives_check<Us>(pos, m);
    const int child_depth = root_child_depth<Us>(ctx, m, depth, check);
    make_move<Us>(pos, undo, m);
    const int v = -search<Them>(ctx, child_depth, 1, check, -MATE, MATE, PV_NODE, child_best);
    unmake_move<Us>(pos, undo, m);
    if (ctx.stop) {
      keep_a_move<Us>(ctx, i, moves, scores);
      return 0;
    }
    scores[i] = with_bonus(v, bonus_of(ctx, m));
  }
  sort_moves(n, moves, scores);
  ctx.best_move = moves[0];
  note_best_move(ctx, without_bonus(scores[0], bonus_of(ctx, moves[0])));
  return 1;
}

// MultiPV: the move is the root move of one of this iteration's earlier lines.
template <class B> inline bool in_earlier_line(const SearchContext<B>& ctx, typename B::Move m) {
  for (int i = 0; i < ctx.pv_index; ++i)
    if (ctx.line_moves[i] == m) return true;
  return false;
}

// The main thread's host, which hears of the search's progress; none for a helper.
template <class B> inline SearchHost<B>* reporting_host(const SearchContext<B>& ctx) {
  return ctx.thread_index == MAIN_THREAD && ctx.shared != nullptr ? ctx.shared->host : nullptr;
}

// Depth 2 on: the first move with the open window, the others with a zero window and a
// re-search when they beat alpha. Moves that raised alpha keep their scores for the sort.
template <int Us, class B>
int root_search(SearchContext<B>& ctx, int depth, int n, typename B::Move* moves, int* scores) {
  using Move = typename B::Move;
  constexpr int Them = opposite(Us);
  auto& pos = ctx.pos;
  if (ctx.stop) return 0;
  ctx.add_node();
  ctx.best_score = NO_SCORE;
  SearchHost<B>* const host = reporting_host(ctx);
  int alpha = -MATE;
  typename B::UndoRecord undo;
  Move child_best{};
  for (int j = 0; j < n; ++j) {
    const Move m = moves[j];
    ctx.root_move_number = j;
    if (in_earlier_line(ctx, m)) continue;
    const int check = gives_check<Us>(pos, m);
    const int child_depth = root_child_depth<Us>(ctx, m, depth, check);
    if (host != nullptr) host->root_move(ctx, m, false);
    // A weaker level compares the moves by score plus bonus: the move is searched against
    // alpha less its bonus (the same window at full strength, where the bonus is 0).
    const int bonus = bonus_of(ctx, m);
    const int a = alpha - bonus > -MATE ? alpha - bonus : -MATE;
    int v;
    if (ctx.best_score == NO_SCORE) {
      make_move<Us>(pos, undo, m);
      v = -search<Them>(ctx, child_depth, 1, check, -MATE, -a, PV_NODE, child_best);
      unmake_move<Us>(pos, undo, m);
      if (ctx.stop) return 0;
    } else {
      make_move<Us>(pos, undo, m);
      v = -search<Them>(ctx, child_depth, 1, check, -a - 1, -a, CUT_NODE, child_best);
      unmake_move<Us>(pos, undo, m);
      if (ctx.stop) return 0;
      if (v > a) {
        ctx.best_changed = true;
        ctx.easy_move = false;
        if (host != nullptr) host->root_move(ctx, m, true);
        make_move<Us>(pos, undo, m);
        v = -search<Them>(ctx, child_depth, 1, check, -MATE, -a, PV_NODE, child_best);
        unmake_move<Us>(pos, undo, m);
        if (ctx.stop) return 0;
      }
    }
    const int score = with_bonus(v, bonus);
    scores[j] = -MATE;
    if (score > ctx.best_score) {
      ctx.best_score = score;
      ctx.best_move = m;
      note_best_move(ctx, v);
      if (score > alpha) {
        scores[j] = score;
        ctx.line_moves[ctx.pv_index] = m;
        if (host != nullptr) host->new_best_line(ctx, v);
        // go mate: a mate short enough ends the search at once.
        if (ctx.pv_index == 0 && mate_limit_reached(ctx, v)) {
          ctx.stop = true;
          return 0;
        }
        if (ctx.best_score <= ctx.last_score - 50) {
          ctx.score_dropped = true;
          ctx.easy_move = false;
        } else {
          ctx.score_dropped = false;
        }
        alpha = score;
      }
    }
  }
  sort_moves(n, moves, scores);
  ctx.best_move = moves[0];
  note_best_move(ctx, without_bonus(scores[0], bonus_of(ctx, moves[0])));
  return 1;
}

// go searchmoves: keeps, in their order, the legal moves that the filter names; with no
// filter (or none of its moves legal) every move. Returns the count kept.
template <class B> int restrict_root_moves(const SearchContext<B>& ctx, int n, typename B::Move* moves) {
  const SearchLimits& limits = ctx.limits;
  if (limits.root_move_count == 0) return n;
  int kept = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < limits.root_move_count; ++j)
      if (static_cast<std::uint32_t>(moves[i]) == limits.root_moves[j]) {
        moves[kept++] = moves[i];
        break;
      }
  return kept > 0 ? kept : n;
}

// Iterative deepening of the side to move (Us) until a stop rule, the depth limit or
// depth 63. With no legal move it returns at once and best_move stays empty.
template <int Us, class B> void iterate(SearchContext<B>& ctx) {
  using Move = typename B::Move;
  Move moves[MAX_MOVES];
  int scores[MAX_MOVES + 1] = {};
  const int legal = legal_moves<Us>(ctx.pos, moves);
  if (legal == 0) return;
  if (legal == 1) {
    ctx.limits.depth_limited = true;
    ctx.limits.depth_limit = 4;
  }
  const int n = restrict_root_moves(ctx, legal, moves);
  const int lines = std::clamp(ctx.limits.multipv_count, 1, MAX_LINES);
  SearchHost<B>* const host = reporting_host(ctx);
  ctx.root_depth = 1;
  for (;;) {
    ctx.best_changed = false;
    ctx.score_dropped = false;
    if (host != nullptr) host->iteration_started(ctx);
    int first_line_score = NO_SCORE;
    for (ctx.pv_index = 0; ctx.pv_index < lines; ++ctx.pv_index) {
      if (ctx.root_depth == 1)
        root_search_first<Us>(ctx, ONE_PLY, n, moves, scores);
      else
        root_search<Us>(ctx, ctx.root_depth * ONE_PLY, n, moves, scores);
      if (ctx.pv_index == 0) first_line_score = ctx.root_depth == 1 ? scores[0] : ctx.best_score;
    }
    ctx.pv_index = 0;
    if (host != nullptr) host->iteration_finished(ctx);
    const int elapsed = elapsed_ms(ctx);
    ctx.last_score = ctx.best_score;
    if (ctx.root_depth == 1 && n >= 2 && scores[0] >= scores[1] + 150) ctx.easy_move = true;
    if (ctx.root_depth > 1) {
      ctx.last_score_dropped = ctx.score_dropped;
      ctx.score_dropped = false;
    }
    stop_after_iteration(ctx, elapsed, first_line_score);
    if (ctx.stop) return;
    if (++ctx.root_depth >= 64) return;
  }
}

}  // namespace quenfel
