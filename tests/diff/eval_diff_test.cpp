// The bitboard evaluation against the mailbox evaluation. Over positions from random games
// (both boards play the same games move by move, by move text) and over crowded random
// boards (many pieces of one kind, x-rays everywhere), the material and pawn entries,
// can_win, the shelters, evaluate for many windows (narrow ones included, so the lazy exit
// is crossed from both sides), the term groups of evaluate_terms, and the exchange value
// and its predicates for every pseudo-legal move must agree.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/random_games.h"
#include "eval/terms.h"
#include "bitboard/eval_support.h"
#include "shell/move_text.h"

namespace evalbb_test {
namespace diff_eval_diff_test {

// The mailbox position with every piece list sorted by falling square. The mailbox
// exchange takes equal direct attackers in piece-list order (the last in the list first);
// sorted like this it takes them lowest square first, as the bitboard board does.
std::unique_ptr<mb::Position> lowest_first_lists(const mb::Position& pos) {
  auto p = std::make_unique<mb::Position>(pos);
  auto sort_list = [&](int count, int* list) {
    std::sort(list, list + count, [](int a, int b) { return a > b; });
    for (int i = 0; i < count; ++i) p->listIndex[list[i]] = i;
  };
  for (mb::SideBlock* s : {&p->white, &p->black}) {
    sort_list(s->pawnCount, s->pawnList);
    sort_list(s->knightCount, s->knightList);
    sort_list(s->bishopCount, s->bishopList);
    sort_list(s->rookCount, s->rookList);
    sort_list(s->queenCount, s->queenList);
  }
  return p;
}

bb::Bitboard bitboard_of(int count, const std::uint8_t* squares) {
  bb::Bitboard b = 0;
  for (int i = 0; i < count; ++i) b |= bb::SetMask[to64(squares[i])];
  return b;
}

// Why the two exchanges may differ on a move on purpose. Both boards take the
// cheapest kind first, so their capturers differ in order only among pieces of one kind
// of one side, which are worth the same; what can change is which slider behind a
// capturer is uncovered, and when. Two orders are fixed differently on the two boards:
//   - DefenderPawns: the mailbox takes the defenders' two pawns in a fixed order (against
//     a white move the pawn on t + 17 before t + 15, the higher file first), the bitboard
//     board the lower square first;
//   - XrayAmongEquals: the mailbox puts a piece that joins from behind a capturer (or from
//     behind the moving piece) above the waiting attackers of its kind, the bitboard board
//     keeps each kind in square order.
enum class OrderCase { None, DefenderPawns, XrayAmongEquals };

OrderCase order_case(const bb::Position& pos, bb::Move m) {
  using namespace bb;
  const int f = from_sq(m), t = to_sq(m);
  const bool white = colour_of(pos.board[f]) == WHITE;
  const SideBlock& them = white ? pos.black : pos.white;
  const Bitboard* their_pawn_from = white ? WhitePawnAttacks : BlackPawnAttacks;
  if (popcount(their_pawn_from[t] & them.pawns) == 2) return OrderCase::DefenderPawns;
  // The attackers in place before the move (the mailbox stacks them first), and every
  // piece that may take part: those with the mover lifted, then the ones behind them,
  // until nothing more joins.
  const Bitboard direct = attackers_to(pos, t, occupancy(pos)) & ClearMask[f];
  const Bitboard occ = occupancy(pos) & ClearMask[f];
  Bitboard all = attackers_to(pos, t, occ) & occ;
  for (;;) {
    const Bitboard thinned = occ & ~all;
    const Bitboard more = (attackers_to(pos, t, thinned) & thinned) | all;
    if (more == all) break;
    all = more;
  }
  for (const SideBlock* s : {&pos.white, &pos.black}) {
    for (Bitboard kind : {s->bishops, s->rooks, s->queens}) {
      const Bitboard members = all & kind;
      if (more_than_one(members) && (members & ~direct)) return OrderCase::XrayAmongEquals;
    }
  }
  return OrderCase::None;
}

struct Counters {
  int positions = 0;
  int windows = 0;
  int lazy_exits = 0;
  int exchanges = 0;
  int skipped_defender_pawns = 0;
  int skipped_xray_among_equals = 0;
  int skipped_predicates = 0;
  int skipped_evaluations = 0;
};

std::string text_of(bb::Move m) {
  char text[8];
  bb::move_to_text(text, m);
  return text;
}

void expect_same_terms(const mb::EvalTerms& a, const bb::EvalTerms& b) {
  ASSERT_EQ(a.material, b.material);
  ASSERT_EQ(a.pawns, b.pawns);
  ASSERT_EQ(a.pieces, b.pieces);
  ASSERT_EQ(a.kings, b.kings);
  ASSERT_EQ(a.king_safety, b.king_safety);
  ASSERT_EQ(a.passers, b.passers);
  ASSERT_EQ(a.patterns, b.patterns);
  ASSERT_EQ(a.phase, b.phase);
  ASSERT_EQ(a.white_scale, b.white_scale);
  ASSERT_EQ(a.black_scale, b.black_scale);
  ASSERT_EQ(a.lazy, b.lazy);
  ASSERT_EQ(a.drawn, b.drawn);
  ASSERT_EQ(a.value, b.value);
}

// evaluate asks the exchange whether each passer may step forward. A passer whose push is
// an order case with a different sign on the two boards is the only reason their
// evaluations may differ.
template <int Us> bool passer_push_decided_by_order(const mb::Position& mpos, const bb::Position& bpos,
                                                    const mb::PawnEntry& pe) {
  constexpr int Up = Us == WHITE ? 8 : -8, Up256 = Us == WHITE ? 16 : -16;
  const int count = Us == WHITE ? pe.white_passer_count : pe.black_passer_count;
  const std::uint8_t* list = Us == WHITE ? pe.white_passers : pe.black_passers;
  for (int i = 0; i < count; ++i) {
    const int s = to64(list[i]);
    if (bpos.board[s + Up] != EMPTY) continue;
    const bb::Move m = bb::make_move_word(s, s + Up, PAWN);
    const int b = bb::see<Us>(bpos, m);
    const int a = mb::see<Us>(mpos, mb::make_move_word(list[i], list[i] + Up256, PAWN));
    if ((a >= 0) != (b >= 0) && order_case(bpos, m) != OrderCase::None) return true;
  }
  return false;
}

// Everything that does not depend on the caches' history.
void compare_entries(const mb::Position& mpos, const bb::Position& bpos) {
  for (int s = 0; s < 64; ++s) ASSERT_EQ(bpos.board[s], mpos.board[mb::make_square(s & 7, s >> 3)]) << s;

  mb::MaterialEntry mm{};
  bb::MaterialEntry bm{};
  mb::compute_material(mpos, mm);
  bb::compute_material(bpos, bm);
  ASSERT_EQ(mm.mg, bm.mg);
  ASSERT_EQ(mm.eg, bm.eg);
  ASSERT_EQ(mm.phase, bm.phase);
  ASSERT_EQ(mm.flags, bm.flags);
  ASSERT_EQ(mm.white_scale, bm.white_scale);
  ASSERT_EQ(mm.black_scale, bm.black_scale);

  mb::PawnEntry mp{};
  bb::PawnEntry bp{};
  mb::compute_pawns(mpos, mp);
  bb::compute_pawns(bpos, bp);
  ASSERT_EQ(mp.mg, bp.mg);
  ASSERT_EQ(mp.eg, bp.eg);
  ASSERT_EQ(bitboard_of(mp.white_passer_count, mp.white_passers), bp.white_passers);
  ASSERT_EQ(bitboard_of(mp.black_passer_count, mp.black_passers), bp.black_passers);

  ASSERT_EQ(mb::can_win(mpos), bb::can_win(bpos));
  for (int s = 0; s < 64; ++s) {
    const int s256 = mb::make_square(s & 7, s >> 3);
    ASSERT_EQ(mb::white_king_shelter(mpos, s256), bb::white_king_shelter(bpos, s)) << s;
    ASSERT_EQ(mb::black_king_shelter(mpos, s256), bb::black_king_shelter(bpos, s)) << s;
  }
}

void compare_evaluation(const mb::Position& mpos, const bb::Position& bpos, Caches& warm, Caches& cold,
                        std::mt19937& rng, Counters& n) {
  mb::EvalTerms mt;
  bb::EvalTerms bt;
  mb::evaluate_terms(mpos, *warm.mb_material, *warm.mb_pawns, mt);
  bb::evaluate_terms(bpos, *warm.bb_material, *warm.bb_pawns, bt);
  if (!(mt.passers == bt.passers)) {
    mb::PawnEntry mp{};
    mb::compute_pawns(mpos, mp);
    if (passer_push_decided_by_order<WHITE>(mpos, bpos, mp) || passer_push_decided_by_order<BLACK>(mpos, bpos, mp)) {
      // Everything but the passers (and so the value) must still agree.
      ++n.skipped_evaluations;
      bt.passers = mt.passers;
      bt.value = mt.value;
      ASSERT_NO_FATAL_FAILURE(expect_same_terms(mt, bt));
      return;
    }
  }
  ASSERT_NO_FATAL_FAILURE(expect_same_terms(mt, bt));

  const int material = eval::blend(mt.material.mg, mt.material.eg, mt.phase);
  std::vector<std::pair<int, int>> windows = {
      {-MATE, MATE},
      {mt.value - 1, mt.value + 1},
      {mt.value, mt.value + 1},
      // Both sides of the lazy margin.
      {-MATE, material - eval::LAZY_MARGIN},
      {-MATE, material - eval::LAZY_MARGIN + 1},
      {material + eval::LAZY_MARGIN, MATE},
      {material + eval::LAZY_MARGIN - 1, MATE},
  };
  std::uniform_int_distribution<int> centre(-2500, 2500);
  for (int width : {1, 2, 30, 300, 3000}) {
    const int low = centre(rng) - width / 2;
    windows.push_back({low, low + width});
  }
  for (const auto& [alpha, beta] : windows) {
    ++n.windows;
    const int a = mb::evaluate(mpos, *warm.mb_material, *warm.mb_pawns, alpha, beta);
    const int b = bb::evaluate(bpos, *warm.bb_material, *warm.bb_pawns, alpha, beta);
    ASSERT_EQ(a, b) << "window " << alpha << " " << beta;
    if (a != mt.value) ++n.lazy_exits;
  }
  // Both caches missing: the bitboard entries are filled again and give the same value. The
  // material slot gets the complement of the key, which no probe of that slot can match.
  cold.bb_material->entries[bpos.materialKey & (bb::MaterialTable::SIZE - 1)].key = ~bpos.materialKey;
  cold.bb_pawns->entries[bpos.pawnKey & (bb::PawnTable::SIZE - 1)].key = ~bpos.pawnKey;
  ASSERT_EQ(bb::evaluate(bpos, *cold.bb_material, *cold.bb_pawns, -MATE, MATE), mt.value);
}

// The exchange for every pseudo-legal move of the side to move, on the same move sets.
void compare_exchanges(const mb::Position& mpos, const bb::Position& bpos, Counters& n) {
  mb::Move mlist[2 * MAX_MOVES];
  bb::Move blist[2 * MAX_MOVES];
  const bool white = mpos.sideToMove == WHITE;
  int count = white ? mb::gen_white_captures(mpos, mlist) : mb::gen_black_captures(mpos, mlist);
  count += white ? mb::gen_white_quiets(mpos, mlist + count) : mb::gen_black_quiets(mpos, mlist + count);
  int bcount = white ? bb::gen_white_captures(bpos, blist) : bb::gen_black_captures(bpos, blist);
  bcount += white ? bb::gen_white_quiets(bpos, blist + bcount) : bb::gen_black_quiets(bpos, blist + bcount);
  std::vector<std::uint32_t> converted, generated;
  for (int i = 0; i < count; ++i) converted.push_back(bb::raw(to_bitboard(mlist[i])));
  for (int i = 0; i < bcount; ++i) generated.push_back(bb::raw(blist[i]));
  std::sort(converted.begin(), converted.end());
  std::sort(generated.begin(), generated.end());
  ASSERT_EQ(converted, generated);

  for (int i = 0; i < count; ++i) {
    ++n.exchanges;
    const mb::Move mm = mlist[i];
    const bb::Move bm = to_bitboard(mm);
    const int a = mb_see(mpos, mm);
    const int b = bb_see(bpos, bm);
    bool order_differs = false;
    if (a != b) {
      const OrderCase c = order_case(bpos, bm);
      ASSERT_NE(c, OrderCase::None) << text_of(bm) << ": mailbox " << a << ", bitboard " << b;
      if (c == OrderCase::DefenderPawns) ++n.skipped_defender_pawns;
      else ++n.skipped_xray_among_equals;
      order_differs = true;
    }
    bool same_predicates;
    if (white) {
      same_predicates = mb::capture_ok_white(mpos, mm) == bb::capture_ok_white(bpos, bm) &&
                        mb::safe_push7_white(mpos, mm) == bb::safe_push7_white(bpos, bm) &&
                        mb::recapture_gains_white(mpos, mm) == bb::recapture_gains_white(bpos, bm);
      ASSERT_EQ(mb::passer_push_white(mpos, mm), bb::passer_push_white(bpos, bm)) << text_of(bm);
    } else {
      same_predicates = mb::capture_ok_black(mpos, mm) == bb::capture_ok_black(bpos, bm) &&
                        mb::safe_push7_black(mpos, mm) == bb::safe_push7_black(bpos, bm) &&
                        mb::recapture_gains_black(mpos, mm) == bb::recapture_gains_black(bpos, bm);
      ASSERT_EQ(mb::passer_push_black(mpos, mm), bb::passer_push_black(bpos, bm)) << text_of(bm);
    }
    // The predicates read the exchange value; they may only differ with it.
    if (!same_predicates) {
      ASSERT_TRUE(order_differs) << text_of(bm);
      ++n.skipped_predicates;
    }
  }
}

void compare_position(const mb::Position& game_pos, const bb::Position& bpos, Caches& warm, Caches& cold,
                      std::mt19937& rng, Counters& n) {
  ++n.positions;
  // Everything on the mailbox side reads the position with sorted lists (evaluate is the
  // same for any list order; the exchange's order of equal attackers follows the lists).
  const auto mpos = lowest_first_lists(game_pos);
  ASSERT_NO_FATAL_FAILURE(compare_entries(*mpos, bpos));
  ASSERT_NO_FATAL_FAILURE(compare_evaluation(*mpos, bpos, warm, cold, rng, n));
  ASSERT_NO_FATAL_FAILURE(compare_exchanges(*mpos, bpos, n));
}

void print(const char* what, const Counters& n) {
  std::printf(
      "%s: positions %d, windows %d (lazy exits %d), exchanges %d; skipped exchanges: defender pawns %d, "
      "x-ray among equals %d; skipped predicate moves %d, skipped evaluations %d\n",
      what, n.positions, n.windows, n.lazy_exits, n.exchanges, n.skipped_defender_pawns, n.skipped_xray_among_equals,
      n.skipped_predicates, n.skipped_evaluations);
}

TEST(EvalDifferential, RandomGames) {
  quenfel::testing::init_boards();
  Caches warm, cold;
  Counters n;
  std::mt19937 rng(97531);
  auto bpos = std::make_unique<bb::Position>();
  const auto& starts = quenfel::testing::random_game_starts();
  quenfel::testing::RandomGames games(4242, 110, 200);
  games.run([&](mb::Position& mpos, const quenfel::testing::GameStep& step) {
    if (::testing::Test::HasFatalFailure()) return;
    if (step.ply == 0) {
      bpos = bitboard_from_fen(starts[step.game % starts.size()]);
    } else {
      char text[8];
      mb::move_to_text(text, step.last);
      const bb::Move m = quenfel::text_to_move(*bpos, text);
      ASSERT_NE(m, bb::NO_MOVE) << text;
      bb::UndoRecord undo;
      if (bpos->sideToMove == WHITE) bb::make_white_move(*bpos, undo, m);
      else bb::make_black_move(*bpos, undo, m);
    }
    ASSERT_NO_FATAL_FAILURE(compare_position(mpos, *bpos, warm, cold, rng, n));
  });
  print("random games", n);
  EXPECT_GE(n.positions, 10000);
  EXPECT_GT(n.lazy_exits, 10000);
  EXPECT_GT(n.exchanges, 300000);
  // The order cases are rare in games.
  EXPECT_LT(n.skipped_defender_pawns + n.skipped_xray_among_equals, n.exchanges / 1000);
  EXPECT_LT(n.skipped_evaluations, n.positions / 1000 + 1);
}

// A board with both kings and up to 16 random pieces, at most 8 pawns a side and none on
// the first or last rank; either side to move. Such boards crowd many pieces of one kind
// onto the lines of a square, which games seldom do.
std::string crowded_fen(std::mt19937& rng) {
  char board[64] = {};
  const int wk = static_cast<int>(rng() % 64);
  int bk;
  do bk = static_cast<int>(rng() % 64);
  while (bk == wk);
  board[wk] = 'K';
  board[bk] = 'k';
  int pawns[2] = {0, 0};
  const int pieces = 6 + static_cast<int>(rng() % 11);
  for (int i = 0; i < pieces; ++i) {
    const int s = static_cast<int>(rng() % 64);
    const char p = "PNBRQpnbrq"[rng() % 10];
    if (board[s]) continue;
    if (p == 'P' || p == 'p') {
      if (s < 8 || s >= 56 || pawns[p == 'p'] == 8) continue;
      ++pawns[p == 'p'];
    }
    board[s] = p;
  }
  std::string fen;
  for (int r = 7; r >= 0; --r) {
    int empty = 0;
    for (int f = 0; f < 8; ++f) {
      const char c = board[r * 8 + f];
      if (!c) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty), empty = 0;
      fen += c;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (r) fen += '/';
  }
  fen += (rng() & 1) ? " w - -" : " b - -";
  return fen;
}

TEST(EvalDifferential, CrowdedBoards) {
  quenfel::testing::init_boards();
  Caches warm, cold;
  Counters n;
  std::mt19937 rng(8086);
  for (int i = 0; i < 60000 && !HasFatalFailure(); ++i) {
    const std::string fen = crowded_fen(rng);
    SCOPED_TRACE(fen);
    const auto mpos = mailbox_from_fen(fen);
    const auto bpos = bitboard_from_fen(fen);
    ASSERT_NO_FATAL_FAILURE(compare_position(*mpos, *bpos, warm, cold, rng, n));
  }
  print("crowded boards", n);
  // Here the order cases do come up: the classification above must have explained them.
  EXPECT_GT(n.skipped_xray_among_equals, 0);
}

}  // namespace diff_eval_diff_test
}  // namespace evalbb_test
