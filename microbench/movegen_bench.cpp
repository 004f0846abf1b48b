// Mailbox move generation: generators alone, make/unmake, and perft-style tree walks.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "mailbox/board.h"

using namespace quenfel;
using namespace quenfel::mailbox;

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// A well-known perft position, rich in captures, pins and castling moves for both sides.
constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* IN_CHECK = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K1R1 b Qkq - 0 1";

std::unique_ptr<Position> load(const char* fen) {
  // The static's initializer runs the table set-up once, on the first load, before any position is
  // read.
  static const bool tables = (MailboxBoard::init(), true);
  (void)tables;
  std::istringstream in(fen);
  std::string f[4];
  // Takes placement, side to move, castling rights and en-passant square; the two move counters at
  // the end of the string are not read.
  for (auto& s : f) in >> s;
  auto pos = std::make_unique<Position>();
  read_fen(*pos, f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str());
  return pos;
}

// Maps the first benchmark argument to a position: 0 is the start position, any other value
// kiwipete.
const char* fen_of(int index) { return index == 0 ? START : KIWIPETE; }

// Counts the leaves of the legal move tree. Us must be the side to move and depth at least 1,
// since the recursion stops at exactly 1.
template <int Us> std::uint64_t perft(Position& pos, int depth) {
  Move list[MAX_MOVES];
  const int n = legal_moves<Us>(pos, list);
  // The last ply is counted, not played: from the start position depth 1 returns 20 at once, and
  // depth 2 makes 20 moves and adds up 20 replies each, 400.
  if (depth == 1) return static_cast<std::uint64_t>(n);
  std::uint64_t nodes = 0;
  for (int i = 0; i < n; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, list[i]);
    nodes += perft<opposite(Us)>(pos, depth - 1);
    // Takes back the same move with its own record before the next one is made, because the rest
    // of the list belongs to this position.
    unmake_move<Us>(pos, undo, list[i]);
  }
  return nodes;
}

// The search's way: captures and quiet moves with the picker's legality test, or evasions.
template <int Us> std::uint64_t perft_staged(Position& pos, int depth) {
  Move list[MAX_MOVES];
  int n;
  // Evasions are counted as they come, without the legality test that the other branch applies.
  if (in_check<Us>(pos)) {
    n = gen_evasions<Us>(pos, list);
  } else {
    Move pseudo[MAX_MOVES];
    // Quiet moves are appended behind the captures, so both share one buffer of MAX_MOVES.
    int np = gen_captures<Us>(pos, pseudo);
    np += gen_quiets<Us>(pos, pseudo + np);
    // Only moves that pass the test are kept. This has to happen before the depth 1 return, where
    // n itself is the node count.
    n = 0;
    for (int i = 0; i < np; ++i)
      if (pseudo_legal_is_legal<Us>(pos, pseudo[i])) list[n++] = pseudo[i];
  }
  if (depth == 1) return static_cast<std::uint64_t>(n);
  std::uint64_t nodes = 0;
  for (int i = 0; i < n; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, list[i]);
    nodes += perft_staged<opposite(Us)>(pos, depth - 1);
    unmake_move<Us>(pos, undo, list[i]);
  }
  return nodes;
}

void BM_PerftLegal(benchmark::State& state) {
  auto pos = load(fen_of(static_cast<int>(state.range(0))));
  const int depth = static_cast<int>(state.range(1));
  std::uint64_t nodes = 0;
  // The walk leaves the position as it found it, so one position serves all iterations. WHITE is
  // fixed because both strings have White to move.
  for (auto _ : state) nodes += perft<WHITE>(*pos, depth);
  // The leaves of all iterations together, divided by the elapsed time.
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
// Start position at depth 4 (197281 leaves) and kiwipete at depth 3 (97862).
BENCHMARK(BM_PerftLegal)->Args({0, 4})->Args({1, 3})->Unit(benchmark::kMillisecond);

void BM_PerftStaged(benchmark::State& state) {
  auto pos = load(fen_of(static_cast<int>(state.range(0))));
  const int depth = static_cast<int>(state.range(1));
  std::uint64_t nodes = 0;
  for (auto _ : state) nodes += perft_staged<WHITE>(*pos, depth);
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
// The same arguments as BM_PerftLegal, so the two rates compare directly.
BENCHMARK(BM_PerftStaged)->Args({0, 4})->Args({1, 3})->Unit(benchmark::kMillisecond);

void BM_GenAll(benchmark::State& state) {
  auto pos = load(KIWIPETE);
  Move list[MAX_MOVES];
  for (auto _ : state) benchmark::DoNotOptimize(gen_all<WHITE>(*pos, list));
  // One item is one generator call, not one move.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenAll);

void BM_GenCapturesThenQuiets(benchmark::State& state) {
  auto pos = load(KIWIPETE);
  Move list[MAX_MOVES];
  for (auto _ : state) {
    // The capture count is the offset at which the quiet moves are written, so the captures are
    // not overwritten.
    const int n = gen_captures<WHITE>(*pos, list);
    benchmark::DoNotOptimize(gen_quiets<WHITE>(*pos, list + n));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenCapturesThenQuiets);

void BM_LegalMoves(benchmark::State& state) {
  auto pos = load(KIWIPETE);
  Move list[MAX_MOVES];
  for (auto _ : state) benchmark::DoNotOptimize(legal_moves<WHITE>(*pos, list));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LegalMoves);

void BM_Evasions(benchmark::State& state) {
  auto pos = load(IN_CHECK);
  Move list[MAX_MOVES];
  for (auto _ : state) benchmark::DoNotOptimize(gen_evasions<BLACK>(*pos, list));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evasions);

void BM_QuietChecks(benchmark::State& state) {
  auto pos = load(KIWIPETE);
  Move list[MAX_MOVES];
  for (auto _ : state) benchmark::DoNotOptimize(gen_quiet_checks<WHITE>(*pos, list));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuietChecks);

// Every pseudo-legal move of kiwipete made and unmade once per iteration.
void BM_MakeUnmake(benchmark::State& state) {
  auto pos = load(KIWIPETE);
  Move list[MAX_MOVES];
  // Generated once, outside the timing. The list stays valid because each move is unmade before
  // the next is made.
  const int n = gen_all<WHITE>(*pos, list);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      UndoRecord undo;
      make_move<WHITE>(*pos, undo, list[i]);
      unmake_move<WHITE>(*pos, undo, list[i]);
    }
    // Makes the compiler treat the position's memory as observed, so the paired writes are not
    // dropped.
    benchmark::ClobberMemory();
  }
  // One item is one make and unmake pair.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MakeUnmake);

void BM_AttackedBy(benchmark::State& state) {
  auto pos = load(KIWIPETE);
  // The mailbox numbering has gaps between A1 and H8; on_board skips them, which leaves the 64
  // calls counted below.
  for (auto _ : state)
    for (int s = A1; s <= H8; ++s)
      if (on_board(s)) benchmark::DoNotOptimize(attacked_by<BLACK>(*pos, s));
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_AttackedBy);

}  // namespace
