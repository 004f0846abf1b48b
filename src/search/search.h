// The node search (fail-soft principal-variation search with the table, null move with
// verification, internal iterative deepening, futility and exchange pruning, extensions and
// late-move reductions) and the quiescence search. Both are colour twins calling each other.
#pragma once
#include "search/context.h"
#include "search/draw.h"
#include "search/movepick.h"
#include "search/time.h"
#include "search/tt.h"

namespace quenfel {

// Plies below the root the tables have room for; deeper nodes are scored statically.
constexpr int MAX_PLY = 250;

// Node kinds. A principal-variation node is searched with an open window; the others with a
// zero window, expected to fail high (cut) or low (all). A child has the opposite kind of a
// non-PV parent (-node_kind).
constexpr int PV_NODE = 0;
constexpr int CUT_NODE = 1;
constexpr int ALL_NODE = -1;

// Depths in quarter plies (ONE_PLY = 4).
constexpr int NULL_MIN_DEPTH = 1 * ONE_PLY;       // null move only above this depth
constexpr int NULL_EVAL_DEPTH = 4 * ONE_PLY;      // above it, only when the static eval reaches beta
constexpr int NULL_REDUCTION = 4 * ONE_PLY;
constexpr int VERIFY_MIN_DEPTH = 5 * ONE_PLY;     // a null cut-off with one piece left is verified above
constexpr int VERIFY_REDUCTION = 5 * ONE_PLY;
constexpr int IID_MIN_DEPTH = 2 * ONE_PLY;        // internal iterative deepening above this depth
constexpr int IID_REDUCTION = 2 * ONE_PLY;
constexpr int FUTILITY_DEPTH = 2 * ONE_PLY;       // futility pruning at this depth or less
constexpr int FUTILITY_MARGIN_LAST_PLY = 100;     // centipawns at depth one ply or less
constexpr int FUTILITY_MARGIN = 300;              // above
constexpr int FUTILITY_PUSH_RANK = 6;             // pawn pushes to the 7th and 8th rank are not pruned
constexpr int SEE_PRUNE_MIN_DEPTH = 1 * ONE_PLY;  // losing quiet piece moves tried reduced above this
constexpr int SEE_PRUNE_REDUCTION = 3 * ONE_PLY;
constexpr int LMR_MIN_DEPTH = 2 * ONE_PLY;        // late-move reductions above this depth
constexpr int LMR_MIN_SEARCHED = 3;               // after this many moves
constexpr int LMR_MAX_RATIO = 9830;               // for quiet moves below 60 % success (of 16384)

template <int Us, class B>
int search(SearchContext<B>& ctx, int depth, int ply, int in_check, int alpha, int beta, int node_kind,
           typename B::Move& best_out);
template <int Us, class B>
int null_verify(SearchContext<B>& ctx, int depth, int ply, int alpha, int beta, typename B::Move hash_move,
                typename B::Move& best_out);
template <int Us, class B> int qsearch(SearchContext<B>& ctx, int qdepth, int ply, int in_check, int alpha, int beta);

// The static evaluation from the side to move's point of view, window (alpha, beta) likewise.
template <int Us, class B> inline int evaluate_for(SearchContext<B>& ctx, int alpha, int beta) {
  if constexpr (Us == WHITE)
    return evaluate(ctx.pos, *ctx.material_table, *ctx.pawn_table, alpha, beta);
  else
    return -evaluate(ctx.pos, *ctx.material_table, *ctx.pawn_table, -beta, -alpha);
}

// Every node of the search and the quiescence search comes through here: it is counted, it
// may be the deepest yet, and now and then the clock and the input are looked at.
template <class B> inline void count_poll(SearchContext<B>& ctx, int ply) {
  ctx.add_node();
  if (ply > ctx.seldepth) ctx.seldepth = ply;
  if (--ctx.poll_countdown < 1) {
    ctx.poll_countdown = ctx.poll_interval();
    check_time(ctx);
  }
}

// The material draw test: with little material left, a side that cannot win never scores
// above 0. True when the node is drawn; otherwise it may narrow alpha or beta to 0.
template <int Us, class B> inline bool material_draw(SearchContext<B>& ctx, int& alpha, int& beta) {
  constexpr int UsWins = Us == WHITE ? 8 : 16;
  constexpr int ThemWins = Us == WHITE ? 16 : 8;
  auto& pos = ctx.pos;
  if (side<WHITE>(pos).officerCount < 3 && side<BLACK>(pos).officerCount <= 2) {
    const int flags = can_win(pos);
    if (flags == 0) return true;
    if (!(flags & ThemWins) && alpha < 0) {
      if (beta <= 0) return true;
      alpha = 0;
    }
    if (!(flags & UsWins) && beta > 0) {
      if (alpha >= 0) return true;
      beta = 0;
    }
  }
  return false;
}

// What every node tests before it searches: draws by rule and by material, the ply limit,
// and mate-distance pruning, which narrows the window. The node's score when these decide
// it, else NO_SCORE.
template <int Us, class B> inline int decided_at_entry(SearchContext<B>& ctx, int ply, int& alpha, int& beta) {
  auto& pos = ctx.pos;
  if (draw_by_rule<Us, B>(pos)) return DRAW;
  if (material_draw<Us>(ctx, alpha, beta)) return DRAW;
  if (ply >= MAX_PLY) return evaluate_for<Us>(ctx, alpha, beta);
  const int lo = ply - MATE;  // mated here
  if (alpha < lo) {
    if (lo >= beta) return lo;
    alpha = lo;
  }
  const int hi = MATE - 1 - ply;  // mating with the next move
  if (hi < beta) {
    if (alpha >= hi) return hi;
    beta = hi;
  }
  return NO_SCORE;
}

template <int Us, class B>
int search(SearchContext<B>& ctx, int depth, int ply, int in_check, int alpha, int beta, int node_kind,
           typename B::Move& best_out) {
  using Move = typename B::Move;
  constexpr int Them = opposite(Us);
  auto& pos = ctx.pos;

  if (depth < 1) return qsearch<Us>(ctx, 0, ply, in_check, alpha, beta);
  count_poll(ctx, ply);
  best_out = Move{};
  if (const int decided = decided_at_entry<Us>(ctx, ply, alpha, beta); decided != NO_SCORE) return decided;

  TransTable& tt = *ctx.shared->tt;
  const Key key = full_key(pos);
  Move hash_move{};
  {
    TTProbe hit;
    if (tt.probe(key, hit)) {
      hash_move = tt_move_from_bits<Move>(hit.move);
      if (node_kind != PV_NODE) {
        const int lower = hit.lower_depth >= depth ? score_from_tt(hit.lower, ply) : -MATE;
        if (hit.lower_depth >= depth && lower >= beta) return lower;
        const int upper = hit.upper_depth >= depth ? score_from_tt(hit.upper, ply) : MATE;
        if (hit.upper_depth >= depth && upper <= alpha) return upper;
        if (lower == upper) return lower;
      }
    }
  }

  const int entry_alpha = alpha;
  int best = NO_SCORE;
  int futility = NO_SCORE;
  Move best_move{};
  Move searched[MAX_MOVES];
  int searched_count = 0;
  Move child_best{};

  // Null move.
  if (node_kind != PV_NODE && depth > NULL_MIN_DEPTH && !in_check && beta >= -MATE_BOUND && beta <= MATE_BOUND &&
      side<Us>(pos).officerCount >= 1 && (depth <= NULL_EVAL_DEPTH || evaluate_for<Us>(ctx, alpha, beta) >= beta)) {
    typename B::NullUndo nundo;
    make_null_move<Us>(pos, nundo);
    int value = -search<Them>(ctx, depth - NULL_REDUCTION, ply + 1, 0, -beta, -beta + 1, -node_kind, child_best);
    unmake_null_move<Us>(pos, nundo);
    if (ctx.stop) return 0;
    if (depth > VERIFY_MIN_DEPTH && value >= beta && side<Us>(pos).officerCount <= 1) {
      Move m{};
      const int v = null_verify<Us>(ctx, depth - VERIFY_REDUCTION, ply, alpha, beta, hash_move, m);
      if (ctx.stop) return 0;
      if (v >= beta) {
        if (!is_tactical(m)) {
          update_cutoff_stats(ctx, &m, 1);
          record_good_move(ctx, depth, ply, m);
        }
        tt.store(key, tt_move_bits(m), depth, score_to_tt(v, ply), MATE);
        return v;
      }
    } else if (value >= beta) {
      if (value > MATE_BOUND) value = MATE_BOUND;
      tt.store(key, 0, depth, value, MATE);
      return value;
    }
  }

  // Internal iterative deepening at PV nodes without a hash move.
  if (node_kind == PV_NODE && depth > IID_MIN_DEPTH && hash_move == Move{}) {
    Move m{};
    const int v = search<Us>(ctx, depth - IID_REDUCTION, ply, in_check, alpha, beta, PV_NODE, m);
    if (v <= alpha) search<Us>(ctx, depth - IID_REDUCTION, ply, in_check, -MATE, beta, PV_NODE, m);
    if (ctx.stop) return 0;
    hash_move = m;
  }

  MovePicker<B> mp;
  int single_reply = 0;
  if (in_check)
    single_reply = picker_init_evasions<Us>(ctx, mp, ply, hash_move) <= 1 ? 1 : 0;
  else
    picker_init(ctx, mp, ply, hash_move);

  typename B::UndoRecord undo;
  int ratio = HISTORY_RATIO_FULL;
  for (Move m = pick_next<Us>(ctx, mp, ratio); m != Move{}; m = pick_next<Us>(ctx, mp, ratio)) {
    // The child's table bucket is on its way while the move is looked at and made (a child
    // of the last ply is most often a quiescence node, which does not probe).
    if (depth > ONE_PLY) tt.prefetch(key_after<Us>(pos, m));
    const int check = gives_check<Us>(pos, m);
    int ext = check ? ONE_PLY : 0;
    bool reduced = false;
    int v;

    if (node_kind != PV_NODE) {
      // Futility: quiet non-checking moves that cannot lift the score to alpha.
      if (depth <= FUTILITY_DEPTH && !check && !in_check && !is_tactical(m) &&
          !(moving_type(m) == PAWN && B::template relative_rank<Us>(to_sq(m)) >= FUTILITY_PUSH_RANK)) {
        if (futility == NO_SCORE)
          futility = evaluate_for<Us>(ctx, alpha, beta) + (depth > ONE_PLY ? FUTILITY_MARGIN : FUTILITY_MARGIN_LAST_PLY);
        if (alpha >= futility) {
          if (futility > best) best = futility;
          continue;
        }
      }
      // Exchange pruning: a losing quiet piece move is first tried with a reduced search.
      if (searched_count >= 1 && depth > SEE_PRUNE_MIN_DEPTH && !is_capture(m) && !in_check && moving_type(m) != PAWN &&
          !check && see<Us>(pos, m) < 0) {
        make_move<Us>(pos, undo, m);
        v = -search<Them>(ctx, depth - SEE_PRUNE_REDUCTION, ply + 1, 0, -alpha - 1, -alpha, -node_kind, child_best);
        unmake_move<Us>(pos, undo, m);
        if (ctx.stop) return 0;
        if (v <= alpha) continue;
      }
    } else {
      if (recapture_gains<Us>(pos, m)) ext += ONE_PLY;
      if (safe_push7<Us>(pos, m)) ext += ONE_PLY;
      if (passer_push<Us>(pos, m)) ext += ONE_PLY;
    }

    if (depth > LMR_MIN_DEPTH && node_kind != PV_NODE && ext == 0 && ratio < LMR_MAX_RATIO &&
        searched_count >= LMR_MIN_SEARCHED && !in_check) {
      reduced = true;
      ext = -ONE_PLY;
    }

    make_move<Us>(pos, undo, m);
    if (best == NO_SCORE && single_reply) ext += ONE_PLY;
    // At most one ply of extensions: the child keeps the depth.
    const int child_depth = ext > ONE_PLY ? depth : depth - ONE_PLY + ext;
    if (searched_count == 0 || node_kind != PV_NODE) {
      v = -search<Them>(ctx, child_depth, ply + 1, check, -beta, -alpha, -node_kind, child_best);
    } else {
      v = -search<Them>(ctx, child_depth, ply + 1, check, -alpha - 1, -alpha, CUT_NODE, child_best);
      if (v > alpha) v = -search<Them>(ctx, child_depth, ply + 1, check, -beta, -alpha, PV_NODE, child_best);
    }
    if (reduced && v >= beta)
      v = -search<Them>(ctx, depth - ONE_PLY, ply + 1, check, -beta, -alpha, -node_kind, child_best);
    unmake_move<Us>(pos, undo, m);
    if (ctx.stop) return 0;

    searched[searched_count++] = m;
    if (v > best) {
      best_out = m;
      if (v > alpha) {
        if (v >= beta) {
          if (!is_tactical(m)) {
            update_cutoff_stats(ctx, searched, searched_count);
            record_good_move(ctx, depth, ply, m);
          }
          tt.store(key, tt_move_bits(m), depth, score_to_tt(v, ply), MATE);
          return v;
        }
        alpha = v;
        best_move = m;
      }
      best = v;
    }
  }

  if (best == NO_SCORE) return in_check ? ply - MATE : DRAW;
  if (best_move != Move{} && !is_tactical(best_move)) record_good_move(ctx, depth, ply, best_move);
  if (best > entry_alpha) {
    const int s = score_to_tt(best, ply);
    tt.store(key, tt_move_bits(best_move), depth, s, s);
  } else {
    tt.store(key, tt_move_bits(best_move), depth, -MATE, score_to_tt(best, ply));
  }
  return best;
}

// The verification of a failing-high null move with few pieces: a plain search of the
// node's own moves at reduced depth, without draw tests, table or ordering updates.
template <int Us, class B>
int null_verify(SearchContext<B>& ctx, int depth, int ply, int alpha, int beta, typename B::Move hash_move,
                typename B::Move& best_out) {
  using Move = typename B::Move;
  constexpr int Them = opposite(Us);
  auto& pos = ctx.pos;
  count_poll(ctx, ply);
  best_out = Move{};
  MovePicker<B> mp;
  picker_init_verify<Us>(ctx, mp, ply, false, hash_move);
  typename B::UndoRecord undo;
  Move child_best{};
  int best = NO_SCORE;
  int ratio;
  for (Move m = pick_next<Us>(ctx, mp, ratio); m != Move{}; m = pick_next<Us>(ctx, mp, ratio)) {
    const int check = gives_check<Us>(pos, m);
    make_move<Us>(pos, undo, m);
    const int v = -search<Them>(ctx, check ? depth : depth - ONE_PLY, ply + 1, check, -beta, -alpha, ALL_NODE, child_best);
    unmake_move<Us>(pos, undo, m);
    if (v > best) {
      if (v > alpha) {
        best_out = m;
        if (v >= beta) return v;
        alpha = v;
      }
      best = v;
    }
  }
  return best == NO_SCORE ? 0 : best;
}

template <int Us, class B> int qsearch(SearchContext<B>& ctx, int qdepth, int ply, int in_check, int alpha, int beta) {
  using Move = typename B::Move;
  constexpr int Them = opposite(Us);
  auto& pos = ctx.pos;

  // Quiescence nodes count towards the poll too: some positions spend almost all of their
  // nodes here, and the clock and stop must not wait for the tree to end.
  count_poll(ctx, ply);
  if (const int decided = decided_at_entry<Us>(ctx, ply, alpha, beta); decided != NO_SCORE) return decided;

  Move moves[MAX_MOVES];
  int scores[MAX_MOVES + 1];
  int count = 0;
  int next = 0;
  int stage;
  int best;
  if (in_check) {
    best = NO_SCORE;
    count = gen_evasions<Us>(pos, moves);
    if (count >= 2) {
      for (int i = 0; i < count; ++i) scores[i] = is_tactical(moves[i]) ? mvv_lva(moves[i]) : -24000;
      sort_moves(count, moves, scores);
    }
    stage = 3;
  } else {
    const int e = evaluate_for<Us>(ctx, alpha, beta);
    if (e > alpha) {
      if (e >= beta) return e;
      alpha = e;
    }
    best = e;
    stage = 0;
  }

  typename B::UndoRecord undo;
  for (;;) {
    Move m{};
    if (stage == 0) {
      count = gen_captures<Us>(pos, moves);
      next = 0;
      if (count >= 2) {
        for (int i = 0; i < count; ++i) scores[i] = mvv_lva(moves[i]);
        sort_moves(count, moves, scores);
      }
      stage = 1;
      continue;
    }
    if (stage == 1) {
      if (next >= count) {
        if (qdepth <= -ONE_PLY) break;  // quiet checks only before the first non-checking capture
        count = gen_quiet_checks<Us>(pos, moves);
        next = 0;
        stage = 2;
        continue;
      }
      m = moves[next++];
      if (is_under_promotion(m)) continue;
      const bool obviously_good =
          is_capture(m) && (promotion_type(m) != 0 ||
                            piece_see_value(captured_code(m)) >= piece_see_value(moving_type(m)));
      if (!obviously_good && see<Us>(pos, m) < 0) continue;
      if (!pseudo_legal_is_legal<Us>(pos, m)) continue;
    } else if (stage == 2) {
      if (next >= count) break;
      m = moves[next++];
      if (see<Us>(pos, m) < 0 || !pseudo_legal_is_legal<Us>(pos, m)) continue;
    } else {
      if (next >= count) break;
      m = moves[next++];
    }

    const int check = gives_check<Us>(pos, m);
    make_move<Us>(pos, undo, m);
    const int v = -qsearch<Them>(ctx, check ? qdepth : qdepth - ONE_PLY, ply + 1, check, -beta, -alpha);
    unmake_move<Us>(pos, undo, m);
    if (ctx.stop) return 0;
    if (v > best) {
      if (v > alpha) {
        if (v >= beta) return v;
        alpha = v;
      }
      best = v;
    }
  }
  return best == NO_SCORE ? ply - MATE : best;  // in check without an evasion: mated
}

}  // namespace quenfel
