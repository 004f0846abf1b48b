// Evaluations per second on positions from random games: with warm caches (every material
// and pawn probe hits), with both caches missing (every call fills its entries), and with a
// narrow window (lazy exits). Also the exchange evaluator on the legal captures.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "mailbox/board.h"

namespace {

using namespace quenfel;
using namespace quenfel::mailbox;

constexpr int POSITIONS = 256;

// Positions sampled from seeded random games from the start position; half of the moves
// are captures when there are any, so the sample reaches middlegames and endgames.
const std::vector<std::unique_ptr<Position>>& sample() {
  static const std::vector<std::unique_ptr<Position>> positions = [] {
    MailboxBoard::init();
    std::vector<std::unique_ptr<Position>> out;
    std::mt19937 rng(12345);
    auto pos = std::make_unique<Position>();
    while (static_cast<int>(out.size()) < POSITIONS) {
      set_start_position(*pos);
      for (int ply = 0; ply < 160 && static_cast<int>(out.size()) < POSITIONS; ++ply) {
        Move list[MAX_MOVES];
        const int n = pos->sideToMove == WHITE ? legal_white_moves(*pos, list) : legal_black_moves(*pos, list);
        if (n == 0 || pos->rule50 >= 100) break;
        int caps[MAX_MOVES], nc = 0;
        for (int i = 0; i < n; ++i)
          if (is_tactical(list[i])) caps[nc++] = i;
        const Move m = nc > 0 && (rng() & 1) ? list[caps[rng() % nc]] : list[rng() % n];
        UndoRecord undo;
        if (pos->sideToMove == WHITE) make_white_move(*pos, undo, m);
        else make_black_move(*pos, undo, m);
        pos->ply = 0;  // keep the history short; evaluation never reads it
        if (ply % 5 == 4) out.push_back(std::make_unique<Position>(*pos));
      }
    }
    return out;
  }();
  return positions;
}

struct Tables {
  std::unique_ptr<MaterialTable> material = new_material_table();
  std::unique_ptr<PawnTable> pawns = new_pawn_table();
};

void BM_EvaluateCacheHits(benchmark::State& state) {
  const auto& positions = sample();
  Tables t;
  for (const auto& p : positions) evaluate(*p, *t.material, *t.pawns, -MATE, MATE);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluate(*positions[i], *t.material, *t.pawns, -MATE, MATE));
    i = (i + 1) % positions.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateCacheHits);

void BM_EvaluateCacheMisses(benchmark::State& state) {
  const auto& positions = sample();
  Tables t;
  std::size_t i = 0;
  for (auto _ : state) {
    const Position& p = *positions[i];
    // Spoil the two slots so both probes miss and fill their entries again.
    t.material->entries[static_cast<std::uint32_t>(p.materialKey) & (MaterialTable::SIZE - 1)].key_hi ^= 1;
    t.pawns->entries[static_cast<std::uint32_t>(p.pawnKey) & (PawnTable::SIZE - 1)].key_hi ^= 1;
    benchmark::DoNotOptimize(evaluate(p, *t.material, *t.pawns, -MATE, MATE));
    i = (i + 1) % positions.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateCacheMisses);

void BM_EvaluateNarrowWindow(benchmark::State& state) {
  const auto& positions = sample();
  Tables t;
  for (const auto& p : positions) evaluate(*p, *t.material, *t.pawns, -MATE, MATE);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluate(*positions[i], *t.material, *t.pawns, -30, 30));
    i = (i + 1) % positions.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateNarrowWindow);

void BM_SeeCaptures(benchmark::State& state) {
  const auto& positions = sample();
  struct Item {
    const Position* pos;
    Move move;
  };
  std::vector<Item> items;
  for (const auto& p : positions) {
    Move list[MAX_MOVES];
    const int n = p->sideToMove == WHITE ? gen_white_captures(*p, list) : gen_black_captures(*p, list);
    for (int k = 0; k < n; ++k) items.push_back({p.get(), list[k]});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Item& it = items[i];
    benchmark::DoNotOptimize(it.pos->sideToMove == WHITE ? see_white(*it.pos, it.move) : see_black(*it.pos, it.move));
    i = (i + 1) % items.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeeCaptures);

}  // namespace
