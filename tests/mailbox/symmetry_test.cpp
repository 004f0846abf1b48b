// Colour symmetry over positions from random games: the colour-flipped position must get
// the negated evaluation with the mirrored window, the same exchange values for the
// mirrored moves and the can_win bits exchanged.
#include "common/random_games.h"
#include "eval/terms.h"
#include "eval_util.h"

using namespace eval_test;

namespace mailbox_symmetry_test {

struct Window {
  int alpha, beta;
};
constexpr Window Windows[] = {{-MATE, MATE}, {-100, 100}, {250, 650}, {-900, -300}, {1200, 1300}};

int swap_win_bits(int r) { return ((r & 8) ? 16 : 0) | ((r & 16) ? 8 : 0); }


TEST(ColourSymmetry, RandomGames) {
  quenfel::testing::init_boards();
  Caches warm, warm_flipped, cold;
  int positions = 0, order_effects = 0, see_checks = 0;
  quenfel::testing::RandomGames games(20240611, 120, 200);
  games.run([&](Position& pos, const quenfel::testing::GameStep&) {
    ++positions;
    // Legal move generation makes and unmakes moves, which may reorder the piece lists:
    // generate first, then flip the position as it stands.
    Move list[MAX_MOVES];
    const int n = pos.sideToMove == WHITE ? legal_white_moves(pos, list) : legal_black_moves(pos, list);
    auto flip = flipped(pos);
    // The same flip with freshly built lists (ascending squares) instead of mirrored order.
    auto flip_rebuilt = std::make_unique<Position>(*flip);
    recompute_position(*flip_rebuilt);

    const MaterialEntry m = material_of(pos), mf = material_of(*flip);
    ASSERT_EQ(m.mg, -mf.mg);
    ASSERT_EQ(m.eg, -mf.eg);
    ASSERT_EQ(m.phase, mf.phase);
    ASSERT_EQ(m.flags, mf.flags);
    ASSERT_EQ(m.white_scale, mf.black_scale);
    ASSERT_EQ(m.black_scale, mf.white_scale);

    const PawnEntry p = pawns_of(pos), pf = pawns_of(*flip);
    ASSERT_EQ(p.mg, -pf.mg);
    ASSERT_EQ(p.eg, -pf.eg);
    ASSERT_EQ(p.white_passer_count, pf.black_passer_count);
    ASSERT_EQ(p.white_home_pawns, pf.black_home_pawns);
    for (int i = 0; i < p.white_passer_count; ++i) ASSERT_EQ(p.white_passers[i], pf.black_passers[i] ^ 0xf0);

    ASSERT_EQ(can_win(pos), swap_win_bits(can_win(*flip)));

    EvalTerms terms;
    const int full = evaluate_terms(pos, *warm.material, *warm.pawns, terms);
    const int sum_mg = terms.material.mg + terms.pawns.mg + terms.pieces.mg + terms.kings.mg +
                       terms.king_safety.mg + terms.passers.mg + terms.patterns.mg;
    const int sum_eg = terms.material.eg + terms.pawns.eg + terms.pieces.eg + terms.kings.eg +
                       terms.king_safety.eg + terms.passers.eg + terms.patterns.eg;
    if (!terms.drawn) {
      ASSERT_EQ(full, eval::scale_score(eval::blend(sum_mg, sum_eg, terms.phase), terms.white_scale, terms.black_scale));
    }

    for (const Window& w : Windows) {
      const int v = evaluate(pos, *warm.material, *warm.pawns, w.alpha, w.beta);
      if (w.alpha == -MATE) {
        ASSERT_EQ(v, full);
      }
      // The same with both cache slots forced to miss. The material slot gets the
      // complement of the key, which no probe of that slot can match (an empty slot holds
      // a key one bit away from the slot's own number, so flipping a bit could make one).
      const auto lo = static_cast<std::uint32_t>(pos.materialKey);
      cold.material->entries[lo & (MaterialTable::SIZE - 1)].key_lo = ~lo;
      cold.pawns->entries[static_cast<std::uint32_t>(pos.pawnKey) & (PawnTable::SIZE - 1)].key_lo = ~static_cast<std::uint32_t>(pos.pawnKey);
      ASSERT_EQ(evaluate(pos, *cold.material, *cold.pawns, w.alpha, w.beta), v);
      ASSERT_EQ(evaluate(*flip, *warm_flipped.material, *warm_flipped.pawns, -w.beta, -w.alpha), -v)
          << "window " << w.alpha << " " << w.beta;
      ASSERT_EQ(evaluate(*flip_rebuilt, *warm_flipped.material, *warm_flipped.pawns, -w.beta, -w.alpha), -v);
    }

    for (int i = 0; i < n; ++i) {
      const Move fm = flipped_move(list[i]);
      const int s = see_for_side(pos, list[i]);
      ASSERT_EQ(s, see_for_side(*flip, fm)) << "move " << std::hex << raw(list[i]);
      ++see_checks;
      // With the lists rebuilt in square order, equal attackers may enter the exchange in
      // another order (the stacks follow the piece lists); that may change the value and is
      // not a fault. The order-preserving flip above shows it is the only difference.
      if (see_for_side(*flip_rebuilt, fm) != s) ++order_effects;
      if (pos.sideToMove == WHITE) {
        ASSERT_EQ(capture_ok_white(pos, list[i]), capture_ok_black(*flip, fm));
        ASSERT_EQ(safe_push7_white(pos, list[i]), safe_push7_black(*flip, fm));
        ASSERT_EQ(passer_push_white(pos, list[i]), passer_push_black(*flip, fm));
      } else {
        ASSERT_EQ(capture_ok_black(pos, list[i]), capture_ok_white(*flip, fm));
        ASSERT_EQ(safe_push7_black(pos, list[i]), safe_push7_white(*flip, fm));
        ASSERT_EQ(passer_push_black(pos, list[i]), passer_push_white(*flip, fm));
      }
    }
  });
  EXPECT_GE(positions, 10000);
  EXPECT_GT(see_checks, 100000);
  std::printf("positions %d, list-order SEE differences %d of %d\n", positions, order_effects, see_checks);
}

}  // namespace mailbox_symmetry_test
