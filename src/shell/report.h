// The UCI text of what a search reports: score lines (with win/draw/loss), the best move.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/types.h"
#include "search/context.h"
#include "search/pv.h"
#include "shell/dialect.h"
#include "shell/wdl.h"

namespace quenfel::shell {

// Centipawns for ordinary scores, whole moves to mate beyond MATE_BOUND.
constexpr int reported_score(const Dialect& d, int score) {
  if (score > MATE_BOUND) return mate_moves(score);
  // Being mated: the plies halved as the dialect rounds them (MatedCount), so the two
  // programs can differ by one move for the same score.
  if (score < -MATE_BOUND) return d.mated_count == MatedCount::TRUNCATED ? (score + MATE) / -2 : (-score - MATE) >> 1;
  // The evaluation's pawn is 80 to 90 units (PAWN_MG, PAWN_EG): shown 1.3 times as large,
  // rounded towards zero, a pawn reads about 100 centipawns, as GUIs expect.
  return score * 130 / 100;
}

inline long long nodes_per_second(std::uint64_t nodes, int elapsed) {
  return elapsed > 0 ? static_cast<long long>(nodes * 1000u / static_cast<std::uint64_t>(elapsed)) : 0;
}

// What a line with a score says, in the order it says it.
struct ScoreLine {
  int multipv;  // the line's number from 1 (with MultiPV)
  int depth;
  int seldepth;
  int time;
  std::uint64_t nodes;
  int score;  // for the side to move, as the search has it
  int hashfull;
  const char* pv;
};

// Material on the board by the usual count (pawn 1, knight and bishop 3, rook 5, queen 9),
// both sides: 78 at the start. The win/draw/loss model reads it.
template <class Position> int material_count(const Position& pos) {
  auto of = [](const auto& s) {
    return s.pawnCount + 3 * (s.knightCount + s.bishopCount) + 5 * s.rookCount + 9 * s.queenCount;
  };
  return of(side<WHITE>(pos)) + of(side<BLACK>(pos));
}

// Every line with a score is written here; with show_wdl the score is followed by its chances
// of a win, a draw and a loss for the side to move (material is that of the root).
inline void print_score_line(std::FILE* out, const Dialect& d, bool show_wdl, int material, const ScoreLine& l) {
  const bool mate = std::abs(l.score) > MATE_BOUND;
  const int shown = reported_score(d, l.score);
  char wdl[40] = "";
  if (show_wdl) {
    const Wdl w = mate ? wdl_of_mate(shown) : wdl_of_score(shown, material);
    std::snprintf(wdl, sizeof wdl, " wdl %d %d %d", w.win, w.draw, w.loss);
  }
  const char* unit = mate ? "mate" : "cp";
  const long long nodes = static_cast<long long>(l.nodes);
  const long long nps = nodes_per_second(l.nodes, l.time);
  if (d.multipv)
    std::fprintf(out, "info multipv %d depth %d seldepth %d time %d nodes %lld nps %lld score %s %d%s hashfull %d pv %s\n",
                 l.multipv, l.depth, l.seldepth, l.time, nodes, nps, unit, shown, wdl, l.hashfull, l.pv);
  else
    std::fprintf(out, "info depth %d seldepth %d time %d nodes %lld nps %lld score %s %d%s hashfull %d pv %s\n", l.depth,
                 l.seldepth, l.time, nodes, nps, unit, shown, wdl, l.hashfull, l.pv);
}

// "bestmove" with the table's reply as the move to ponder on, when there is one ("0000"
// without a move).
template <class B> void print_bestmove(std::FILE* out, SearchContext<B>& ctx, bool chess960) {
  typename B::Move line[MAX_PV];
  const int length = root_pv(ctx, ctx.best_move, line);
  char best[8], ponder[8];
  move_to_text(best, line[0], chess960);
  if (length < 2) {
    std::fprintf(out, "bestmove %s\n", best);
  } else {
    move_to_text(ponder, line[1], chess960);
    std::fprintf(out, "bestmove %s ponder %s\n", best, ponder);
  }
  std::fflush(out);
}

}  // namespace quenfel::shell
