// Micro-benchmarks of the bitboard board: the plain tree count of the speed command,
// the generators, make/unmake and the slider lookups.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "bitboard/board.h"

namespace {

using namespace quenfel;
using namespace quenfel::bitboard;

// Dynamic initialisation runs this before main, and so before any benchmark body sets up a
// position; the comma expression only gives init() a value to store.
const bool tables_ready = (BitboardBoard::init(), true);

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
constexpr const char* CHECKED = "r3k2r/p1pp1pb1/bn2Qnp1/2qPN3/1p2P3/2N5/PPPBBPPP/R3K2R b KQkq -";

// Every call overwrites the same static position and returns its address, so a benchmark must load
// its own position at its start and cannot hold two at once.
Position* load(const char* fen) {
  static Position pos;
  std::istringstream in(fen);
  std::string placement, side, castling, ep;
  in >> placement >> side >> castling >> ep;
  // The static position still holds what the previous benchmark loaded, so its en-passant square
  // is cleared before the new fields are read over it.
  pos.epSquare = NO_SQUARE;
  read_fen(pos, placement.c_str(), side.c_str(), castling.c_str(), ep.c_str());
  return &pos;
}

// The speed command's first count: all pseudo-legal moves, make, test the own king, unmake.
template <int Us> std::uint64_t count_legal(Position& pos, int depth) {
  constexpr int Them = opposite(Us);
  Move moves[MAX_MOVES];
  const int n = gen_all<Us>(pos, moves);
  std::uint64_t total = 0;
  for (int i = 0; i < n; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, moves[i]);
    // At depth 1 a legal move counts as one leaf without another generation. From START, depth 2
    // makes 20 moves, each reply count returns 20, and the total is 400.
    if (!attacked_by<Them>(pos, side<Us>(pos).kingSquare)) total += depth < 2 ? 1 : count_legal<Them>(pos, depth - 1);
    // Illegal moves are taken back too: the next move in the list was generated for the position
    // before this one.
    unmake_move<Us>(pos, undo, moves[i]);
  }
  return total;
}

void BM_PlainCount(benchmark::State& state, const char* fen) {
  Position& pos = *load(fen);
  const int depth = static_cast<int>(state.range(0));
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    // The side to move is turned into a template argument once here; below that, count_legal
    // alternates the colours at compile time.
    const std::uint64_t n = with_colour(pos.sideToMove, [&]<int Us> { return count_legal<Us>(pos, depth); });
    benchmark::DoNotOptimize(n);
    nodes += n;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(nodes));  // items per second = nodes per second
}
BENCHMARK_CAPTURE(BM_PlainCount, start, START)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainCount, kiwipete, KIWIPETE)->Arg(4)->Unit(benchmark::kMillisecond);

// gen is fixed to one colour, so fen must have that side to move; the evasion generator also needs
// a position in check, as CHECKED is by the queen on e6.
void BM_Generate(benchmark::State& state, int (*gen)(const Position&, Move*), const char* fen) {
  Position& pos = *load(fen);
  Move moves[MAX_MOVES];
  for (auto _ : state) {
    benchmark::DoNotOptimize(gen(pos, moves));
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_Generate, all_kiwipete, gen_white_all, KIWIPETE);
BENCHMARK_CAPTURE(BM_Generate, captures_kiwipete, gen_white_captures, KIWIPETE);
BENCHMARK_CAPTURE(BM_Generate, quiets_kiwipete, gen_white_quiets, KIWIPETE);
BENCHMARK_CAPTURE(BM_Generate, evasions_checked, gen_black_evasions, CHECKED);

void BM_QuietChecks(benchmark::State& state) {
  Position& pos = *load(KIWIPETE);
  Move moves[MAX_MOVES];
  for (auto _ : state) {
    benchmark::DoNotOptimize(gen_quiet_checks<WHITE>(pos, moves));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_QuietChecks);

// Make and unmake of every pseudo-legal move of a position.
void BM_MakeUnmake(benchmark::State& state) {
  Position& pos = *load(KIWIPETE);
  Move moves[MAX_MOVES];
  // The list is generated once, outside the timing, and stays valid because each unmake restores
  // the position.
  const int n = gen_all<WHITE>(pos, moves);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      UndoRecord undo;
      make_move<WHITE>(pos, undo, moves[i]);
      unmake_move<WHITE>(pos, undo, moves[i]);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MakeUnmake);

void BM_SliderLookup(benchmark::State& state) {
  Position& pos = *load(KIWIPETE);
  const Bitboard occ = occupancy(pos);
  for (auto _ : state) {
    Bitboard acc = 0;
    // XOR folds all 64 results into one value, so no lookup can be dropped as unused.
    for (int s = 0; s < 64; ++s) acc ^= queen_attacks(s, occ);
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_SliderLookup);

}  // namespace
