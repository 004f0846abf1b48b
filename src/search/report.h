// What the main thread prints during and after a search: iteration lines, the move being
// searched, principal variations and the best move.
#pragma once
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "search/context.h"
#include "search/draw.h"
#include "search/pv.h"
#include "search/time.h"
#include "search/tt.h"

namespace quenfel {

// Centipawns for ordinary scores, whole moves to mate beyond MATE_BOUND.
template <class B> constexpr int reported_score(int score) {
  if (score > MATE_BOUND) return mate_moves(score);
  if (score < -MATE_BOUND) return B::MULTIPV ? mated_moves(score) : mated_moves_shift(score);
  return score * 130 / 100;
}

inline long long nodes_per_second(std::uint64_t nodes, int elapsed) {
  return elapsed > 0 ? static_cast<long long>(nodes * 1000u / static_cast<std::uint64_t>(elapsed)) : 0;
}

// Castling as the king taking its own rook (UCI_Chess960).
template <class B> bool chess960_text(const SearchContext<B>& ctx) {
  return ctx.shared != nullptr && ctx.shared->options != nullptr && ctx.shared->options->chess960;
}

// What a line with a score says, in the order it says it.
struct ScoreLine {
  int multipv;  // quenfel32: the line's number from 1
  int depth;
  int seldepth;
  int time;
  std::uint64_t nodes;
  int score;  // for the side to move, as the search has it
  int hashfull;
  const char* pv;
};

// Every line with a score is written here, in the program's format.
template <class B> void print_score_line(std::FILE* out, const ScoreLine& l) {
  const char* unit = std::abs(l.score) <= MATE_BOUND ? "cp" : "mate";
  const long long nodes = static_cast<long long>(l.nodes);
  const long long nps = nodes_per_second(l.nodes, l.time);
  if constexpr (B::MULTIPV)
    std::fprintf(out, "info multipv %d depth %d seldepth %d time %d nodes %lld nps %lld score %s %d hashfull %d pv %s\n",
                 l.multipv, l.depth, l.seldepth, l.time, nodes, nps, unit, reported_score<B>(l.score), l.hashfull, l.pv);
  else
    std::fprintf(out, "info depth %d seldepth %d time %d nodes %lld nps %lld score %s %d hashfull %d pv %s\n", l.depth,
                 l.seldepth, l.time, nodes, nps, unit, reported_score<B>(l.score), l.hashfull, l.pv);
}

template <class B> bool reports_enabled(const SearchContext<B>& ctx) {
  return ctx.thread_index == MAIN_THREAD && ctx.root_depth > 5 && ctx.shared != nullptr;
}

template <class B> void report_iteration_start(SearchContext<B>& ctx) {
  if constexpr (B::MULTIPV) {
    if (!reports_enabled(ctx)) return;
    std::fprintf(ctx.shared->out, "info depth %d\n", ctx.root_depth);
    std::fflush(ctx.shared->out);
  }
}

template <class B> void report_iteration_end(SearchContext<B>& ctx) {
  if (!reports_enabled(ctx)) return;
  const int elapsed = elapsed_ms(ctx);
  const std::uint64_t nodes = total_nodes(ctx);
  std::fprintf(ctx.shared->out, "info depth %d time %d nodes %lld nps %lld\n", ctx.root_depth, elapsed,
               static_cast<long long>(nodes), nodes_per_second(nodes, elapsed));
  std::fflush(ctx.shared->out);
}

template <class B> void report_currmove(SearchContext<B>& ctx, typename B::Move m) {
  if (ctx.thread_index != MAIN_THREAD || ctx.shared == nullptr) return;
  const int elapsed = elapsed_ms(ctx);
  char text[8];
  if constexpr (B::MULTIPV) {
    if (ctx.root_depth <= 5) return;
    if (elapsed - ctx.last_currmove_time <= 250 && ctx.root_move_number != 0) return;
    ctx.last_currmove_time = elapsed;
    move_to_text(text, m, chess960_text(ctx));
    std::fprintf(ctx.shared->out, "info currmove %s currmovenumber %d\n", text, ctx.root_move_number + 1);
  } else {
    if (elapsed <= 1000) return;
    const std::uint64_t nodes = total_nodes(ctx);
    move_to_text(text, m, chess960_text(ctx));
    std::fprintf(ctx.shared->out, "info depth %d time %d nodes %lld nps %lld currmove %s currmovenumber %d\n",
                 ctx.root_depth, elapsed, static_cast<long long>(nodes), nodes_per_second(nodes, elapsed), text,
                 ctx.root_move_number + 1);
  }
  std::fflush(ctx.shared->out);
}

// A new best line (or a finished MultiPV line) with its score for the side to move.
template <class B> void report_line(SearchContext<B>& ctx, int score) {
  if (ctx.thread_index != MAIN_THREAD || ctx.shared == nullptr) return;
  // With MultiPV the lines are recorded in the silent iterations too, so that the later lines
  // of an iteration leave out the moves of the earlier ones; a search that ends silent prints
  // them at its end. The printed reports show only the lines of the printing iterations.
  if (!B::MULTIPV && !reports_enabled(ctx)) return;
  using Move = typename B::Move;
  Move line[MAX_PV];
  char text[6 * MAX_PV + 1];
  std::FILE* out = ctx.shared->out;
  const int elapsed = elapsed_ms(ctx);
  const std::uint64_t nodes = total_nodes(ctx);
  const int hashfull = ctx.shared->tt->hashfull();
  if constexpr (B::MULTIPV) {
    const int i = ctx.pv_index;
    ctx.line_depth[i] = ctx.root_depth;
    ctx.reported_moves[i] = ctx.best_move;
    ctx.line_score[i] = score;
    ctx.line_time[i] = elapsed;
    ctx.line_nodes[i] = nodes;
    ctx.line_seldepth[i] = ctx.seldepth;
    ctx.line_hashfull[i] = hashfull;
    if (!reports_enabled(ctx)) {
      if (ctx.silent_lines < i + 1) ctx.silent_lines = i + 1;
      return;
    }
    if (ctx.max_pv_index < i) ctx.max_pv_index = i;
    ctx.line_printed = true;
    for (int j = 0; j <= ctx.max_pv_index; ++j) {
      const int length = root_pv(ctx, ctx.reported_moves[j], line);
      line_to_text(line, length, text, chess960_text(ctx));
      print_score_line<B>(out, {j + 1, ctx.line_depth[j], ctx.line_seldepth[j], ctx.line_time[j], ctx.line_nodes[j],
                                ctx.line_score[j], ctx.line_hashfull[j], text});
    }
  } else {
    ctx.line_printed = true;
    const int length = root_pv(ctx, ctx.best_move, line);
    line_to_text(line, length, text, chess960_text(ctx));
    print_score_line<B>(out, {1, ctx.root_depth, ctx.seldepth, elapsed, nodes, score, hashfull, text});
  }
  std::fflush(out);
}

// The line of a search that ends before it has printed one with a score (iterations 1 to 5
// are silent): its best move with the move's score and depth, and the search's numbers as
// they stand at its end; with MultiPV every line recorded in this search, each as recorded
// (a search stopped in its first iteration has recorded none, and prints its best move's
// line). Nothing without a legal move.
template <class B> void report_final_line(SearchContext<B>& ctx) {
  using Move = typename B::Move;
  if (ctx.thread_index != MAIN_THREAD || ctx.shared == nullptr || ctx.line_printed || ctx.best_move == Move{}) return;
  Move line[MAX_PV];
  char text[6 * MAX_PV + 1];
  if constexpr (B::MULTIPV) {
    if (ctx.silent_lines > 0) {
      for (int j = 0; j < ctx.silent_lines; ++j) {
        const int length = root_pv(ctx, ctx.reported_moves[j], line);
        line_to_text(line, length, text, chess960_text(ctx));
        print_score_line<B>(ctx.shared->out, {j + 1, ctx.line_depth[j], ctx.line_seldepth[j], ctx.line_time[j],
                                              ctx.line_nodes[j], ctx.line_score[j], ctx.line_hashfull[j], text});
      }
      std::fflush(ctx.shared->out);
      ctx.line_printed = true;
      return;
    }
  }
  const int length = root_pv(ctx, ctx.best_move, line);
  line_to_text(line, length, text, chess960_text(ctx));
  const int depth = ctx.best_move_depth > 0 ? ctx.best_move_depth : 1;
  print_score_line<B>(ctx.shared->out, {1, depth, ctx.seldepth, elapsed_ms(ctx), total_nodes(ctx), ctx.best_move_score,
                                        ctx.shared->tt->hashfull(), text});
  std::fflush(ctx.shared->out);
  ctx.line_printed = true;
}

// "bestmove" with the table's reply as the move to ponder on, when there is one.
template <class B> void print_bestmove(SearchContext<B>& ctx) {
  using Move = typename B::Move;
  if (ctx.thread_index != MAIN_THREAD || ctx.shared == nullptr) return;
  Move line[MAX_PV];
  const int length = root_pv(ctx, ctx.best_move, line);
  char best[8], ponder[8];
  move_to_text(best, line[0], chess960_text(ctx));
  if (length < 2) {
    std::fprintf(ctx.shared->out, "bestmove %s\n", best);
  } else {
    move_to_text(ponder, line[1], chess960_text(ctx));
    std::fprintf(ctx.shared->out, "bestmove %s ponder %s\n", best, ponder);
  }
  std::fflush(ctx.shared->out);
}

}  // namespace quenfel
