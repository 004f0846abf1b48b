// Move ordering: the picker's stages, killers, history statistics and sorting.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace quenfel::testing {
namespace search_picker_test {

// Runs the real MovePicker until it is exhausted and checks the order it yields against the full
// list of legal moves, then tests the sorting, capture scores and statistics updates directly.
// Most picker tests go through pick_all, which initialises a picker once and calls pick_next until
// it returns the empty move. Tests steer the order by writing killers and history into the rig's
// context first; killers count only if stored at the ply later passed to pick_all. Each test
// builds its own SearchRig, whose constructor resets the ordering tables, so nothing carries over.
std::vector<std::string> pick_all(SearchContext<Board>& ctx, Move hash, int ply, std::vector<int>* ratios = nullptr) {
  MovePicker<Board> mp;
  picker_init(ctx, mp, ply, hash);
  std::vector<std::string> out;
  int ratio = 0;
  for (;;) {
    // pick_next takes the side as a template argument, so with_colour turns the runtime side to
    // move into Us. It also writes ratio, which is stored only after the end check, keeping ratios
    // parallel to the returned moves.
    const Move m = with_colour(ctx.pos.sideToMove, [&]<int Us> { return pick_next<Us>(ctx, mp, ratio); });
    if (m == Move{}) break;
    out.push_back(text(m));
    if (ratios) ratios->push_back(ratio);
  }
  return out;
}

// The promotion letter is part of the text, so four promotions on one square stay four entries.
// Comparing this set's size with the length of a picked list therefore exposes a repeated move,
// which comparing sets alone would hide.
std::set<std::string> legal_texts(Position& pos) {
  Move list[MAX_MOVES];
  const int n = with_colour(pos.sideToMove, [&]<int Us> { return mailbox::legal_moves<Us>(pos, list); });
  std::set<std::string> s;
  for (int i = 0; i < n; ++i) s.insert(text(list[i]));
  return s;
}

int index_of(const std::vector<std::string>& v, const std::string& s) {
  auto it = std::find(v.begin(), v.end(), s);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// White: Ke1, Nc3, Pe4; Black: Ke8, Pe6, Pd5. exd5 is a good capture, Nxd5 a bad one
// (the pawn on e6 guards d5).
constexpr const char* StageFen = "4k3/8/4p3/3p4/4P3/2N5/8/4K3 w - -";

TEST(Picker, StagesInOrderAndEveryLegalMoveOnce) {
  SearchRig rig;
  ASSERT_TRUE(rig.set(StageFen));
  auto& ctx = *rig.ctx;
  Position& pos = rig.pos();
  const Move k1 = parse(pos, "e1e2"), k2 = parse(pos, "c3b5");
  // The index 3 must match the ply given to pick_all below.
  ctx.killers.killer1[3] = k1;
  ctx.killers.killer2[3] = k2;
  // These two quiets are not killers, so only history places them: 500 puts c3a4 before e1f1 with
  // 200, and both before the quiets whose history is still zero.
  ctx.history.history[history_index(pos, parse(pos, "c3a4"))] = 500;
  ctx.history.history[history_index(pos, parse(pos, "e1f1"))] = 200;
  const std::vector<std::string> order = pick_all(ctx, Move{}, 3);
  const std::vector<std::string> head = {"e4d5", "e1e2", "c3b5", "c3a4", "e1f1"};
  ASSERT_GE(order.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5), head);
  EXPECT_EQ(order.back(), "c3d5") << "the losing capture comes after every quiet move";
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), legal_texts(pos));
  EXPECT_EQ(order.size(), legal_texts(pos).size()) << "no move twice";
}

TEST(Picker, HashMoveFirstAndNeverAgain) {
  SearchRig rig;
  ASSERT_TRUE(rig.set(StageFen));
  auto& ctx = *rig.ctx;
  Position& pos = rig.pos();
  ctx.killers.killer1[2] = parse(pos, "e1d2");
  // The hash moves come from different stages: a losing capture, a good capture, the killer set
  // above and two plain quiets. Each stage has to skip the move already handed out, or its count
  // would be 2.
  for (const char* hash : {"c3d5", "e4d5", "e1d2", "c3e2", "e4e5"}) {
    const std::vector<std::string> order = pick_all(ctx, parse(pos, hash), 2);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), hash);
    EXPECT_EQ(std::count(order.begin(), order.end(), std::string(hash)), 1) << hash;
    EXPECT_EQ(order.size(), legal_texts(pos).size()) << hash;
  }
  // A stored move that is not playable here is ignored.
  const Move stale = mailbox::make_move_word(mailbox::D1, mailbox::D8, QUEEN);
  // No queen stands on d1 here, so the good capture leads as if no hash move had been given.
  const std::vector<std::string> order = pick_all(ctx, stale, 2);
  EXPECT_EQ(order.front(), "e4d5");
  EXPECT_EQ(order.size(), legal_texts(pos).size());
}

TEST(Picker, InvalidKillersAreSkipped) {
  SearchRig rig;
  ASSERT_TRUE(rig.set(StageFen));
  auto& ctx = *rig.ctx;
  Position& pos = rig.pos();
  // A knight jump onto the own pawn, a king move from an empty square.
  ctx.killers.killer1[5] = mailbox::make_move_word(mailbox::make_square(2, 2), mailbox::make_square(4, 3), KNIGHT);
  // make_square takes file and rank from zero, so (3, 1) is d2. The word claims a king on d1,
  // which is empty; only a check against the board can reject it.
  ctx.killers.killer2[5] = mailbox::make_move_word(mailbox::D1, mailbox::make_square(3, 1), KING);
  const std::vector<std::string> order = pick_all(ctx, Move{}, 5);
  EXPECT_EQ(order.size(), legal_texts(pos).size());
  EXPECT_EQ(order[0], "e4d5");
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), legal_texts(pos));
}

TEST(Picker, UnderPromotionsAreDeferredWithTheBadCaptures) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("8/1P6/8/8/8/8/8/k1K5 w - -"));
  const std::vector<std::string> order = pick_all(*rig.ctx, Move{}, 1);
  ASSERT_EQ(order.size(), legal_texts(rig.pos()).size());
  EXPECT_EQ(order.front(), "b7b8q");
  const int last_quiet = index_of(order, "c1d2");
  // index_of gives -1 for a missing move, which would let the comparisons below pass without
  // proving anything.
  ASSERT_GE(last_quiet, 0);
  for (const char* under : {"b7b8r", "b7b8b", "b7b8n"}) EXPECT_GT(index_of(order, under), last_quiet) << under;
  const std::vector<std::string> tail(order.end() - 3, order.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"b7b8r", "b7b8b", "b7b8n"})) << "deferred in MVV/LVA order";
}

TEST(Picker, QuietMovesReportTheirSuccessRatio) {
  SearchRig rig;
  ASSERT_TRUE(rig.set(StageFen));
  auto& ctx = *rig.ctx;
  Position& pos = rig.pos();
  const Move a4 = parse(pos, "c3a4");
  // Success keeps its starting value of 1, so the ratio becomes 1 * 16384 / 5 = 3276. Untouched
  // entries stand at 1 of 1, which is 16384; the captures report that full value too.
  ctx.history.tried[history_index(pos, a4)] = 5;
  std::vector<int> ratios;
  const std::vector<std::string> order = pick_all(ctx, Move{}, 0, &ratios);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == "c3a4") EXPECT_EQ(ratios[i], 3276);
    else EXPECT_EQ(ratios[i], 16384) << order[i];
  }
}

TEST(Picker, HelperThreadsBreakTiesByHighestOrigin) {
  SearchRig rig;
  ASSERT_TRUE(rig.set("4k3/8/8/8/8/8/8/RN2K3 w - -"));
  auto& ctx = *rig.ctx;
  const std::vector<std::string> main_order = pick_all(ctx, Move{}, 0);
  // With history empty all these quiets tie, so only the thread index can change their order.
  ctx.thread_index = 0;
  const std::vector<std::string> helper_order = pick_all(ctx, Move{}, 0);
  EXPECT_EQ(std::set<std::string>(main_order.begin(), main_order.end()),
            std::set<std::string>(helper_order.begin(), helper_order.end()));
  // King on e1 is the highest origin, then the knight on b1, then the rook on a1.
  EXPECT_EQ(helper_order.front().substr(0, 2), "e1");
  EXPECT_EQ(helper_order.back().substr(0, 2), "a1");
  for (std::size_t i = 1; i < helper_order.size(); ++i) {
    // Rank * 8 + file orders squares as the board numbers them, a1 lowest; the character offsets
    // cancel out. The pair compares origin first, then destination, and the strict comparison also
    // rules out duplicates.
    const auto key = [](const std::string& s) { return std::make_pair(s[1] * 8 + s[0], s[3] * 8 + s[2]); };
    EXPECT_GT(key(helper_order[i - 1]), key(helper_order[i]));
  }
  EXPECT_EQ(main_order.front().substr(0, 2), "e1") << "the generator lists the king first";
  EXPECT_NE(main_order, helper_order);
}

TEST(Picker, EvasionsAreScoredAndSorted) {
  SearchRig rig;
  // Black rook e2 checks the king on e1; Qd1xe2?? would be... the queen on a2 takes it well.
  ASSERT_TRUE(rig.set("4k3/8/8/8/8/8/Q3r3/4K3 w - -"));
  auto& ctx = *rig.ctx;
  Position& pos = rig.pos();
  MovePicker<Board> mp;
  const int n = picker_init_evasions<WHITE>(ctx, mp, 1, parse(pos, "e1f1"));
  ASSERT_GE(n, 3);
  int ratio;
  EXPECT_EQ(text(pick_next<WHITE>(ctx, mp, ratio)), "e1f1") << "hash move first";
  EXPECT_EQ(ratio, 16384);
  EXPECT_EQ(text(pick_next<WHITE>(ctx, mp, ratio)), "a2e2") << "then the good capture";
  int rest = 0;
  while (pick_next<WHITE>(ctx, mp, ratio) != Move{}) ++rest;
  // The two moves picked above plus the rest must equal the count returned at the start, so the
  // hash move is not handed out a second time.
  EXPECT_EQ(rest + 2, n);
  EXPECT_EQ(picker_init_verify<WHITE>(ctx, mp, 1, 1, Move{}), 0);
}

TEST(Ordering, SortIsStableAndDescending) {
  struct Case { std::vector<int> scores; };
  const Case cases[] = {
      {{}}, {{7}}, {{1, 2}}, {{5, 5, 5, 5}}, {{3, -1, 3, 10, -1, 3}}, {{-24000, -28000, 29, 4, 32766, 4}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.scores.size());
    std::vector<Move> moves(n + 1);
    std::vector<int> scores(c.scores);
    // sort_moves writes NO_SCORE just past the last score, so the array needs n + 1 entries.
    scores.push_back(0);
    // Numbering the moves by original place makes a swap of equal scores visible: 3, -1, 3, 10,
    // -1, 3 must give moves 4, 1, 3, 6, 2, 5.
    for (int i = 0; i < n; ++i) moves[i] = Move(static_cast<std::uint32_t>(i + 1));
    sort_moves(n, moves.data(), scores.data());
    std::vector<std::pair<int, int>> expect;
    for (int i = 0; i < n; ++i) expect.push_back({c.scores[i], i + 1});
    std::stable_sort(expect.begin(), expect.end(), [](auto a, auto b) { return a.first > b.first; });
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(scores[i], expect[i].first);
      EXPECT_EQ(static_cast<int>(mailbox::raw(moves[i])), expect[i].second);
    }
    EXPECT_EQ(scores[n], NO_SCORE);
  }
}

TEST(Ordering, MvvLvaScores) {
  using mailbox::make_move_word;
  // The expected values fit six points per victim step from pawn to queen, plus 5 for a pawn
  // attacker down to 0 for a king: pawn takes queen is 24 + 5 = 29. Without a victim the base is
  // -6, so a queen promotion gives -1, and a knight promotion costs 3 more.
  EXPECT_EQ(mvv_lva(make_move_word(mailbox::E1, mailbox::make_square(4, 1), KING, BLACK_PAWN)), 0);
  EXPECT_EQ(mvv_lva(make_move_word(mailbox::E1, mailbox::make_square(4, 1), PAWN, BLACK_QUEEN)), 29);
  EXPECT_EQ(mvv_lva(make_move_word(mailbox::A7, mailbox::A8, PAWN, 0, QUEEN)), -1);
  EXPECT_EQ(mvv_lva(make_move_word(mailbox::A7, mailbox::A8, PAWN, 0, KNIGHT)), -4);
  EXPECT_EQ(mvv_lva(make_move_word(mailbox::A7, mailbox::B8, PAWN, BLACK_ROOK, QUEEN)), 23);
}

TEST(Ordering, CutoffStatisticsAndHalving) {
  SearchRig rig;
  auto& ctx = *rig.ctx;
  Position& pos = rig.pos();
  const Move a = parse(pos, "g1f3"), b = parse(pos, "b1c3"), cut = parse(pos, "e2e4");
  const int ia = history_index(pos, a), ib = history_index(pos, b), ic = history_index(pos, cut);
  struct Case { int tried_a, success_a, tried_c, success_c; int want_tried_a, want_success_a, want_tried_c, want_success_c; };
  const Case cases[] = {
      {1, 1, 1, 1, 2, 1, 2, 2},
      {16383, 9, 16383, 9, 8192, 5, 8192, 5},   // (9 + 1) / 2 and (9 + 1 + 1) / 2 rounded down: 5
      {16383, 10, 16383, 10, 8192, 5, 8192, 6},
      {16382, 3, 16382, 3, 16383, 3, 16383, 4},
  };
  for (const Case& c : cases) {
    ctx.history.tried[ia] = c.tried_a;
    ctx.history.success[ia] = c.success_a;
    ctx.history.tried[ic] = c.tried_c;
    ctx.history.success[ic] = c.success_c;
    ctx.history.tried[ib] = 1;
    // The last move in the list is the one that cut off: it gains a try and a success, the earlier
    // ones only a try. In the third case tried reaches 16384 and halves to 8192, while success
    // rounds up: (10 + 1) / 2 = 5 for a, (11 + 1) / 2 = 6 for cut. Move b is not listed and must
    // stay at 1.
    const Move list[3] = {a, parse(pos, "e2e3"), cut};
    update_cutoff_stats(ctx, list, 3);
    EXPECT_EQ(ctx.history.tried[ia], c.want_tried_a);
    EXPECT_EQ(ctx.history.success[ia], c.want_success_a);
    EXPECT_EQ(ctx.history.tried[ic], c.want_tried_c);
    EXPECT_EQ(ctx.history.success[ic], c.want_success_c);
    EXPECT_EQ(ctx.history.tried[ib], 1);
  }
  // After four fruitless tries the ratio is 16384 / 5.
  reset_ordering(ctx);
  // Tried starts at 1 after the reset, so four failures make it 5 while success stays 1.
  for (int i = 0; i < 4; ++i) {
    const Move list[2] = {a, cut};
    update_cutoff_stats(ctx, list, 2);
  }
  EXPECT_EQ(ctx.history.success[ia] * 16384 / ctx.history.tried[ia], 3276);

  // Killers shift, history grows by depth squared / 16 and halves past 16383.
  reset_ordering(ctx);
  record_good_move(ctx, 8, 4, a);
  // Repeating the first killer must not push it into the second slot, though history still grows:
  // 8 * 8 / 16 = 4, twice, gives 8.
  record_good_move(ctx, 8, 4, a);
  EXPECT_EQ(ctx.killers.killer1[4], a);
  EXPECT_EQ(ctx.killers.killer2[4], Move{});
  record_good_move(ctx, 12, 4, b);
  EXPECT_EQ(ctx.killers.killer1[4], b);
  EXPECT_EQ(ctx.killers.killer2[4], a);
  EXPECT_EQ(ctx.history.history[ia], 8);
  EXPECT_EQ(ctx.history.history[ib], 9);
  ctx.history.history[ic] = 16383;
  // Adding 4 * 4 / 16 = 1 takes the entry to 16384, past the limit, and the other moves' entries
  // are halved with it, rounding up: 16384 to 8192, 8 to 4, 9 to 5. Their relative order survives.
  record_good_move(ctx, 4, 4, cut);
  EXPECT_EQ(ctx.history.history[ic], 8192);
  EXPECT_EQ(ctx.history.history[ia], 4);
  EXPECT_EQ(ctx.history.history[ib], 5);
}

}  // namespace search_picker_test
}  // namespace quenfel::testing
