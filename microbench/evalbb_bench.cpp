// Evaluations per second on both boards over the same positions (from seeded random games
// played on both boards move by move): with warm caches (every material and pawn probe
// hits), with both probes missing (every call fills its entries), and with a narrow window
// (lazy exits). Also the exchange evaluator on the captures of those positions.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bitboard/board.h"
#include "mailbox/board.h"
#include "shell/move_text.h"

namespace {

using namespace quenfel;

// The number of positions kept for each board, and so the length of the cycle that the timed loops
// walk through.
constexpr int POSITIONS = 256;

// Two parallel lists: index i in both is the same game position, reached by the same moves. The
// entries are always pushed in pairs, which keeps the boards' timings comparable.
struct Sample {
  std::vector<std::unique_ptr<mailbox::Position>> mailbox;
  std::vector<std::unique_ptr<bitboard::Position>> bitboard;
};

// Half of the moves are captures when there are any, so the games reach middlegames and
// endgames; every fifth position is kept.
const Sample& sample() {
  // Built by the first call and shared by every benchmark afterwards. The callers fetch it before
  // their timed loop, so playing the games is not measured.
  static const Sample s = [] {
    MailboxBoard::init();
    BitboardBoard::init();
    Sample out;
    // A fixed seed gives the same draws on each run, so results can be compared between runs.
    std::mt19937 rng(12345);
    auto mpos = std::make_unique<mailbox::Position>();
    auto bpos = std::make_unique<bitboard::Position>();
    while (static_cast<int>(out.bitboard.size()) < POSITIONS) {
      mailbox::set_start_position(*mpos);
      bitboard::set_start_position(*bpos);
      // A game of 160 plies yields at most 32 positions (plies 4, 9, ..., 159), so 256 positions
      // take at least 8 games.
      for (int ply = 0; ply < 160 && static_cast<int>(out.bitboard.size()) < POSITIONS; ++ply) {
        bitboard::Move list[MAX_MOVES];
        const bool white = bpos->sideToMove == WHITE;
        const int n = white ? bitboard::legal_white_moves(*bpos, list) : bitboard::legal_black_moves(*bpos, list);
        // Mate, stalemate or the fifty-move limit ends this game and the outer loop sets up a new
        // one. Leaving on n == 0 also keeps the modulo by n below from dividing by zero.
        if (n == 0 || bpos->rule50 >= 100) break;
        int caps[MAX_MOVES], nc = 0;
        for (int i = 0; i < n; ++i)
          if (bitboard::is_tactical(list[i])) caps[nc++] = i;
        // An odd draw picks among the tactical moves, an even one from the whole list, which
        // contains them too: with 3 tactical moves among 30, the chance of playing one is 1/2 +
        // 1/2 * 3/30 = 55%.
        const bitboard::Move m = nc > 0 && (rng() & 1) ? list[caps[rng() % nc]] : list[rng() % n];
        char text[8];
        // The boards have separate move types, so the choice is carried across as text. It has to
        // be parsed before the move is made, while the mailbox position is still the one the move
        // belongs to.
        bitboard::move_to_text(text, m);
        const mailbox::Move mm = quenfel::text_to_move(*mpos, text);
        bitboard::UndoRecord bundo;
        mailbox::UndoRecord mundo;
        if (white) {
          bitboard::make_white_move(*bpos, bundo, m);
          mailbox::make_white_move(*mpos, mundo, mm);
        } else {
          bitboard::make_black_move(*bpos, bundo, m);
          mailbox::make_black_move(*mpos, mundo, mm);
        }
        bpos->ply = mpos->ply = 0;  // keep the history short; evaluation never reads it
        // Five plies is an odd step, so the side to move alternates within a game: Black after 5
        // moves, White after 10. The positions are copied because the games play on in the
        // originals.
        if (ply % 5 == 4) {
          out.mailbox.push_back(std::make_unique<mailbox::Position>(*mpos));
          out.bitboard.push_back(std::make_unique<bitboard::Position>(*bpos));
        }
      }
    }
    return out;
  }();
  return s;
}

// The pointer is only a tag that selects the overload by board type; callers pass null and it is
// never read.
const std::vector<std::unique_ptr<mailbox::Position>>& positions_of(const MailboxBoard*) { return sample().mailbox; }
const std::vector<std::unique_ptr<bitboard::Position>>& positions_of(const BitboardBoard*) {
  return sample().bitboard;
}

// Makes the slots of this position's keys miss on the next probe.
void spoil(mailbox::MaterialTable& mt, mailbox::PawnTable& pt, const mailbox::Position& p) {
  // The low key bits select the slot and the flip changes the stored key. Flipping twice without
  // an evaluation in between would restore it.
  mt.entries[static_cast<std::uint32_t>(p.materialKey) & (mailbox::MaterialTable::SIZE - 1)].key_hi ^= 1;
  pt.entries[static_cast<std::uint32_t>(p.pawnKey) & (mailbox::PawnTable::SIZE - 1)].key_hi ^= 1;
}
void spoil(bitboard::MaterialTable& mt, bitboard::PawnTable& pt, const bitboard::Position& p) {
  mt.entries[p.materialKey & (bitboard::MaterialTable::SIZE - 1)].key ^= 1ull << 63;
  pt.entries[p.pawnKey & (bitboard::PawnTable::SIZE - 1)].key ^= 1ull << 63;
}

// Caches owned by one benchmark call, so nothing carries over when the library calls the function
// again with another iteration count.
template <class Board> struct Tables {
  std::unique_ptr<typename Board::MaterialTable> material = Board::new_material_table();
  std::unique_ptr<typename Board::PawnTable> pawns = Board::new_pawn_table();
};

template <class Board> void BM_EvalWarm(benchmark::State& state) {
  const auto& positions = positions_of(static_cast<const Board*>(nullptr));
  Tables<Board> t;
  // One untimed pass fills the caches. The call is unqualified, so the argument types select the
  // board's own evaluate.
  for (const auto& p : positions) evaluate(*p, *t.material, *t.pawns, -MATE, MATE);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluate(*positions[i], *t.material, *t.pawns, -MATE, MATE));
    i = (i + 1) % positions.size();
  }
  state.SetItemsProcessed(state.iterations());
}

template <class Board> void BM_EvalCold(benchmark::State& state) {
  const auto& positions = positions_of(static_cast<const Board*>(nullptr));
  Tables<Board> t;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = *positions[i];
    // This runs inside the timed loop, so the result includes the small cost of two key flips.
    spoil(*t.material, *t.pawns, p);
    benchmark::DoNotOptimize(evaluate(p, *t.material, *t.pawns, -MATE, MATE));
    i = (i + 1) % positions.size();
  }
  state.SetItemsProcessed(state.iterations());
}

template <class Board> void BM_EvalNarrow(benchmark::State& state) {
  const auto& positions = positions_of(static_cast<const Board*>(nullptr));
  Tables<Board> t;
  // Warmed with the full window, so the timed calls differ from those of BM_EvalWarm only in their
  // bounds.
  for (const auto& p : positions) evaluate(*p, *t.material, *t.pawns, -MATE, MATE);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluate(*positions[i], *t.material, *t.pawns, -30, 30));
    i = (i + 1) % positions.size();
  }
  state.SetItemsProcessed(state.iterations());
}

template <class Board> void BM_SeeCaptures(benchmark::State& state) {
  using Position = typename Board::Position;
  using Move = typename Board::Move;
  const auto& positions = positions_of(static_cast<const Board*>(nullptr));
  struct Item {
    // Points into the static sample, which outlives the benchmark.
    const Position* pos;
    Move move;
  };
  std::vector<Item> items;
  for (const auto& p : positions) {
    Move list[MAX_MOVES];
    // Turns the run-time side to move into the template argument Us. The list is used as
    // generated, with no legality test.
    const int n = with_colour(p->sideToMove, [&]<int Us> { return gen_captures<Us>(*p, list); });
    for (int k = 0; k < n; ++k) items.push_back({p.get(), list[k]});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Item& it = items[i];
    benchmark::DoNotOptimize(with_colour(it.pos->sideToMove, [&]<int Us> { return see<Us>(*it.pos, it.move); }));
    i = (i + 1) % items.size();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_EvalWarm, MailboxBoard);
BENCHMARK_TEMPLATE(BM_EvalWarm, BitboardBoard);
BENCHMARK_TEMPLATE(BM_EvalCold, MailboxBoard);
BENCHMARK_TEMPLATE(BM_EvalCold, BitboardBoard);
BENCHMARK_TEMPLATE(BM_EvalNarrow, MailboxBoard);
BENCHMARK_TEMPLATE(BM_EvalNarrow, BitboardBoard);
BENCHMARK_TEMPLATE(BM_SeeCaptures, MailboxBoard);
BENCHMARK_TEMPLATE(BM_SeeCaptures, BitboardBoard);

}  // namespace
