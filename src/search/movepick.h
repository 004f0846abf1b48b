// Move ordering: killers, history and the tried/success pairs that steer the late-move
// reductions, MVV/LVA, the staged move picker and the evasion scoring.
#pragma once
#include <cstdint>

#include "search/context.h"
#include "search/piece_values.h"

namespace quenfel {

constexpr int HISTORY_RATIO_FULL = 16384;

// Capture score: 0 for king takes pawn .. 29 for pawn takes queen; a promotion without a
// capture: -1 for a queen .. -4 for a knight.
template <class Move> inline int mvv_lva(Move m) {
  if (is_capture(m)) return 6 * piece_type_index(captured_code(m)) - piece_type_index(moving_type(m)) + 5;
  return piece_type_index(promotion_type(m)) - 5;
}

template <class Move> inline bool is_under_promotion(Move m) {
  const int p = promotion_type(m);
  return p != 0 && p != QUEEN;
}

// Stable sort by descending score (insertion from the back, sentinel in scores[count]).
template <class Move> void sort_moves(int count, Move* moves, int* scores) {
  scores[count] = NO_SCORE;
  for (int i = count - 2; i >= 0; --i) {
    const Move m = moves[i];
    const int s = scores[i];
    int j = i;
    while (s < scores[j + 1]) {
      moves[j] = moves[j + 1];
      scores[j] = scores[j + 1];
      ++j;
    }
    moves[j] = m;
    scores[j] = s;
  }
}

// Helper threads only: origin and destination descending, so that the scoring sort that
// follows breaks ties differently from the main thread. scratch needs count + 1 slots.
template <class Move> void helper_preorder(int count, Move* moves, int* scratch) {
  for (int i = 0; i < count; ++i) scratch[i] = static_cast<int>(preorder_key(moves[i]));
  sort_moves(count, moves, scratch);
}

template <class B> void reset_ordering(SearchContext<B>& ctx) {
  for (int i = 0; i < 256; ++i) {
    ctx.killers.killer1[i] = typename B::Move{};
    ctx.killers.killer2[i] = typename B::Move{};
  }
  for (int i = 0; i < 12 * 64; ++i) {
    ctx.history.history[i] = 0;
    ctx.history.tried[i] = 1;
    ctx.history.success[i] = 1;
  }
}

// After a quiet cut-off: every quiet move searched before the cut-off move was tried in
// vain, the last one (quiet, guaranteed by the caller) succeeded.
template <class B> void update_cutoff_stats(SearchContext<B>& ctx, const typename B::Move* list, int count) {
  HistoryTable& h = ctx.history;
  for (int i = 0; i < count - 1; ++i) {
    if (is_tactical(list[i])) continue;
    const int idx = history_index(ctx.pos, list[i]);
    if (++h.tried[idx] > 16383) {
      h.success[idx] = (h.success[idx] + 1) / 2;
      h.tried[idx] = (h.tried[idx] + 1) / 2;
    }
  }
  if (count < 1) return;
  const int idx = history_index(ctx.pos, list[count - 1]);
  ++h.success[idx];
  if (++h.tried[idx] > 16383) {
    h.success[idx] = (h.success[idx] + 1) / 2;
    h.tried[idx] = (h.tried[idx] + 1) / 2;
  }
}

// A quiet move that cut off or was best: killer of the ply, history by depth squared.
template <class B> void record_good_move(SearchContext<B>& ctx, int depth, int ply, typename B::Move m) {
  if (m != ctx.killers.killer1[ply]) {
    ctx.killers.killer2[ply] = ctx.killers.killer1[ply];
    ctx.killers.killer1[ply] = m;
  }
  int* hist = ctx.history.history;
  const int idx = history_index(ctx.pos, m);
  hist[idx] += depth * depth / 16;
  if (hist[idx] >= 16384)
    for (int i = 0; i < 12 * 64; ++i) hist[i] = (hist[i] + 1) / 2;
}

template <class B> struct MovePicker {
  using Move = typename B::Move;
  int stage = 0;
  int count = 0;
  int bad_count = 0;
  int next = 0;
  Move hash_move{};
  Move killer1{};
  Move killer2{};
  Move moves[MAX_MOVES];
  int scores[MAX_MOVES + 1];
  Move bad[MAX_MOVES];
};

enum PickStage : int {
  PICK_HASH = 0,
  PICK_GEN_CAPTURES = 1,
  PICK_GOOD_CAPTURES = 2,
  PICK_KILLER1 = 3,
  PICK_KILLER2 = 4,
  PICK_GEN_QUIETS = 5,
  PICK_QUIETS = 6,
  PICK_BAD_CAPTURES = 7,
  PICK_EVASIONS = 8,
};

// The normal start: hash move, then captures, killers, quiet moves, bad captures.
template <class B> void picker_init(SearchContext<B>& ctx, MovePicker<B>& mp, int ply, typename B::Move hash_move) {
  mp.stage = PICK_HASH;
  mp.count = 0;
  mp.bad_count = 0;
  mp.next = 0;
  mp.hash_move = hash_move;
  mp.killer1 = ctx.killers.killer1[ply];
  mp.killer2 = ctx.killers.killer2[ply];
}

// In check: all legal evasions, scored and sorted, handed out in order by the last stage.
// Returns the number of evasions.
template <int Us, class B>
int picker_init_evasions(SearchContext<B>& ctx, MovePicker<B>& mp, int ply, typename B::Move hash_move) {
  using Move = typename B::Move;
  auto& pos = ctx.pos;
  const int n = gen_evasions<Us>(pos, mp.moves);
  mp.stage = PICK_EVASIONS;
  mp.count = n;
  mp.next = 0;
  mp.bad_count = 0;
  mp.hash_move = hash_move;
  mp.killer1 = ctx.killers.killer1[ply];
  mp.killer2 = ctx.killers.killer2[ply];
  if (n < 2) return n;
  if (ctx.thread_index != MAIN_THREAD) helper_preorder(n, mp.moves, mp.scores);
  for (int i = 0; i < n; ++i) {
    const Move m = mp.moves[i];
    int s;
    if (m == hash_move) s = 32766;
    else if (is_tactical(m)) s = mvv_lva(m) + (capture_ok<Us>(pos, m) ? 4000 : -28000);
    else if (m == mp.killer1) s = 4;
    else if (m == mp.killer2) s = 3;
    else s = ctx.history.history[history_index(pos, m)] - 24000;
    mp.scores[i] = s;
  }
  sort_moves(n, mp.moves, mp.scores);
  return n;
}

// The picker of null_verify: returns the single-reply flag.
template <int Us, class B>
bool picker_init_verify(SearchContext<B>& ctx, MovePicker<B>& mp, int ply, bool in_check, typename B::Move hash_move) {
  if (in_check) return picker_init_evasions<Us>(ctx, mp, ply, hash_move) <= 1;
  picker_init(ctx, mp, ply, hash_move);
  return false;
}

// The next legal move, or no move when the node has none left. ratio receives the
// success / tried ratio (out of 16384) for moves of the quiet stage, 16384 for all others.
template <int Us, class B> typename B::Move pick_next(SearchContext<B>& ctx, MovePicker<B>& mp, int& ratio) {
  using Move = typename B::Move;
  auto& pos = ctx.pos;
  ratio = HISTORY_RATIO_FULL;
  for (;;) {
    switch (mp.stage) {
      case PICK_HASH:
        mp.stage = PICK_GEN_CAPTURES;
        if (mp.hash_move != Move{} && move_generated<Us>(pos, mp.hash_move) &&
            pseudo_legal_is_legal<Us>(pos, mp.hash_move))
          return mp.hash_move;
        break;
      case PICK_GEN_CAPTURES:
        mp.stage = PICK_GOOD_CAPTURES;
        mp.count = gen_captures<Us>(pos, mp.moves);
        mp.next = 0;
        mp.bad_count = 0;
        if (mp.count >= 2) {
          if (ctx.thread_index != MAIN_THREAD) helper_preorder(mp.count, mp.moves, mp.scores);
          for (int i = 0; i < mp.count; ++i) mp.scores[i] = mvv_lva(mp.moves[i]);
          sort_moves(mp.count, mp.moves, mp.scores);
        }
        break;
      case PICK_GOOD_CAPTURES:
        while (mp.next < mp.count) {
          const Move m = mp.moves[mp.next++];
          if (m == mp.hash_move) continue;
          if (!capture_ok<Us>(pos, m)) {
            mp.bad[mp.bad_count++] = m;
            continue;
          }
          if (pseudo_legal_is_legal<Us>(pos, m)) return m;
        }
        mp.stage = PICK_KILLER1;
        break;
      case PICK_KILLER1:
        mp.stage = PICK_KILLER2;
        if (mp.killer1 != Move{} && mp.killer1 != mp.hash_move && move_valid<Us>(pos, mp.killer1) &&
            pseudo_legal_is_legal<Us>(pos, mp.killer1))
          return mp.killer1;
        break;
      case PICK_KILLER2:
        mp.stage = PICK_GEN_QUIETS;
        if (mp.killer2 != Move{} && mp.killer2 != mp.hash_move && move_valid<Us>(pos, mp.killer2) &&
            pseudo_legal_is_legal<Us>(pos, mp.killer2))
          return mp.killer2;
        break;
      case PICK_GEN_QUIETS:
        mp.stage = PICK_QUIETS;
        mp.count = gen_quiets<Us>(pos, mp.moves);
        mp.next = 0;
        if (mp.count >= 2) {
          if (ctx.thread_index != MAIN_THREAD) helper_preorder(mp.count, mp.moves, mp.scores);
          for (int i = 0; i < mp.count; ++i)
            mp.scores[i] = ctx.history.history[history_index(pos, mp.moves[i])] - 24000;
          sort_moves(mp.count, mp.moves, mp.scores);
        }
        break;
      case PICK_QUIETS:
        while (mp.next < mp.count) {
          const Move m = mp.moves[mp.next++];
          if (m == mp.hash_move || m == mp.killer1 || m == mp.killer2) continue;
          if (pseudo_legal_is_legal<Us>(pos, m)) {
            const int idx = history_index(pos, m);
            ratio = ctx.history.success[idx] * 16384 / ctx.history.tried[idx];
            return m;
          }
        }
        mp.stage = PICK_BAD_CAPTURES;
        mp.next = 0;
        break;
      case PICK_BAD_CAPTURES:
        while (mp.next < mp.bad_count) {
          const Move m = mp.bad[mp.next++];
          if (pseudo_legal_is_legal<Us>(pos, m)) return m;
        }
        return Move{};
      default:  // PICK_EVASIONS
        if (mp.next < mp.count) return mp.moves[mp.next++];
        return Move{};
    }
  }
}

}  // namespace quenfel
