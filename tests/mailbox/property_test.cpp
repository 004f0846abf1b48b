// Properties over the positions of seeded random games: make/unmake restores the position,
// incremental state equals a rebuild, the generators agree with each other and with
// make-and-test, stored moves are validated exactly as the generators see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/random_games.h"

using namespace quenfel;
using namespace quenfel::mailbox;
using namespace quenfel::testing;

namespace mailbox_property_test {

constexpr int GAMES = 200;
constexpr int MAX_PLIES = 200;

std::vector<std::uint32_t> sorted_words(const Move* list, int n) {
  std::vector<std::uint32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(raw(list[i]));
  std::sort(v.begin(), v.end());
  return v;
}

bool has_duplicates(std::vector<std::uint32_t> sorted) {
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

std::string describe(const Position& pos, Move m = NO_MOVE) {
  std::string s = "position:";
  for (int r = 7; r >= 0; --r) {
    s += ' ';
    for (int f = 0; f < 8; ++f) {
      const int c = pos.board[make_square(f, r)];
      s += c == EMPTY ? '.' : " PNBRQK  pnbrqk"[(c & WHITE ? 0 : 8) + piece_type_of(c)];
    }
  }
  s += pos.sideToMove == WHITE ? " w" : " b";
  s += " ep " + std::to_string(pos.epSquare);
  if (m != NO_MOVE) {
    char buf[8];
    move_to_text(buf, m);
    s += std::string(" move ") + buf;
  }
  return s;
}

// The piece lists of one side by kind (pawn .. queen).
struct Lists {
  int count[6];
  const int* list[6];
};
Lists lists_of(const SideBlock& s) {
  return {{0, s.pawnCount, s.knightCount, s.bishopCount, s.rookCount, s.queenCount},
          {nullptr, s.pawnList, s.knightList, s.bishopList, s.rookList, s.queenList}};
}

// Lists hold exactly the pieces on the board, and listIndex points back into them.
void expect_lists_consistent(const Position& pos, const std::string& where) {
  for (const int colour : {WHITE, BLACK}) {
    const Lists l = lists_of(colour == WHITE ? pos.white : pos.black);
    int on_board[6] = {};
    for (int sq = 0; sq < 256; ++sq) {
      const int c = pos.board[sq];
      if (c != EMPTY && c != OFFBOARD && colour_of(c) == colour && piece_type_of(c) < KING)
        ++on_board[piece_type_of(c)];
    }
    for (int type = PAWN; type <= QUEEN; ++type) {
      ASSERT_EQ(l.count[type], on_board[type]) << where << " colour " << colour << " type " << type;
      for (int i = 0; i < l.count[type]; ++i) {
        const int sq = l.list[type][i];
        ASSERT_EQ(pos.board[sq], colour | type) << where;
        ASSERT_EQ(pos.listIndex[sq], i) << where;
      }
    }
  }
}

// Everything make/unmake must restore. Lists in `reordered` (bit colour/8 * 8 + type) may
// come back in another order: unmake appends the piece it puts back.
void expect_restored(const Position& before, const Position& after, unsigned reordered, const std::string& where) {
  ASSERT_EQ(std::memcmp(before.board, after.board, sizeof before.board), 0) << where;
  ASSERT_EQ(std::memcmp(before.castleCounter, after.castleCounter, sizeof before.castleCounter), 0) << where;
  ASSERT_EQ(before.sideToMove, after.sideToMove) << where;
  ASSERT_EQ(before.epSquare, after.epSquare) << where;
  ASSERT_EQ(before.rule50, after.rule50) << where;
  ASSERT_EQ(before.lastCaptureSquare, after.lastCaptureSquare) << where;
  ASSERT_EQ(before.ply, after.ply) << where;
  ASSERT_EQ(std::memcmp(before.keyHistory, after.keyHistory, sizeof(Key) * before.ply), 0) << where;
  ASSERT_EQ(before.pawnKey, after.pawnKey) << where;
  ASSERT_EQ(before.key, after.key) << where;
  ASSERT_EQ(before.materialKey, after.materialKey) << where;
  for (const int colour : {WHITE, BLACK}) {
    const SideBlock& a = colour == WHITE ? before.white : before.black;
    const SideBlock& b = colour == WHITE ? after.white : after.black;
    ASSERT_EQ(a.officerCount, b.officerCount) << where;
    ASSERT_EQ(a.kingSquare, b.kingSquare) << where;
    ASSERT_EQ(std::memcmp(a.pawnRankBits, b.pawnRankBits, sizeof a.pawnRankBits), 0) << where;
    ASSERT_EQ(std::memcmp(a.pawnAttackCount, b.pawnAttackCount, sizeof a.pawnAttackCount), 0) << where;
    const Lists la = lists_of(a), lb = lists_of(b);
    for (int type = PAWN; type <= QUEEN; ++type) {
      ASSERT_EQ(la.count[type], lb.count[type]) << where;
      std::vector<int> va(la.list[type], la.list[type] + la.count[type]);
      std::vector<int> vb(lb.list[type], lb.list[type] + lb.count[type]);
      if (reordered & (1u << ((colour / 8) * 8 + type))) {
        std::sort(va.begin(), va.end());
        std::sort(vb.begin(), vb.end());
      }
      ASSERT_EQ(va, vb) << where << " colour " << colour << " type " << type;
    }
  }
  expect_lists_consistent(after, where);
}

template <int Us> void check_make_unmake(Position& pos) {
  constexpr int Them = opposite(Us);
  auto before = std::make_unique<Position>(pos);
  Move list[MAX_MOVES];
  const int n = gen_all<Us>(pos, list);  // pseudo-legal ones too: the legal list makes them
  for (int i = 0; i < n; ++i) {
    const Move m = list[i];
    unsigned reordered = 0;
    if (is_capture(m)) reordered |= 1u << ((Them / 8) * 8 + piece_type_of(captured_code(m)));
    if (promotion_type(m)) reordered |= 1u << ((Us / 8) * 8 + PAWN);
    UndoRecord undo;
    make_move<Us>(pos, undo, m);
    unmake_move<Us>(pos, undo, m);
    expect_restored(*before, pos, reordered, describe(*before, m));
    if (::testing::Test::HasFatalFailure()) return;
    *before = pos;  // the next move starts from the order this one left
  }
}

TEST(RandomGames, MakeUnmakeRestoresThePosition) {
  RandomGames games(11, GAMES / 4, MAX_PLIES);
  games.run([&](Position& pos, const GameStep&) {
    if (::testing::Test::HasFatalFailure()) return;
    if (pos.sideToMove == WHITE) check_make_unmake<WHITE>(pos);
    else check_make_unmake<BLACK>(pos);
  });
}

TEST(RandomGames, IncrementalStateEqualsARebuild) {
  RandomGames games(12, GAMES, MAX_PLIES);
  auto rebuilt = std::make_unique<Position>();
  games.run([&](Position& pos, const GameStep& step) {
    if (::testing::Test::HasFatalFailure()) return;
    const std::string where = describe(pos, step.last);
    *rebuilt = pos;
    recompute_position(*rebuilt);
    ASSERT_EQ(pos.pawnKey, rebuilt->pawnKey) << where;
    ASSERT_EQ(pos.materialKey, rebuilt->materialKey) << where;
    // make-move leaves the en-passant keys it XORed in; the rebuild never adds them.
    ASSERT_EQ(pos.key, rebuilt->key ^ step.epKeys) << where;
    for (const int colour : {WHITE, BLACK}) {
      const SideBlock& a = colour == WHITE ? pos.white : pos.black;
      const SideBlock& b = colour == WHITE ? rebuilt->white : rebuilt->black;
      ASSERT_EQ(a.officerCount, b.officerCount) << where;
      ASSERT_EQ(a.kingSquare, b.kingSquare) << where;
      for (int f = 4; f <= 11; ++f) ASSERT_EQ(a.pawnRankBits[f], b.pawnRankBits[f]) << where;
      ASSERT_EQ(std::memcmp(a.pawnAttackCount, b.pawnAttackCount, sizeof a.pawnAttackCount), 0) << where;
      const Lists la = lists_of(a), lb = lists_of(b);
      for (int type = PAWN; type <= QUEEN; ++type) {
        std::vector<int> va(la.list[type], la.list[type] + la.count[type]);
        std::vector<int> vb(lb.list[type], lb.list[type] + lb.count[type]);
        std::sort(va.begin(), va.end());
        ASSERT_EQ(va, vb) << where;  // a rebuild lists by ascending square
      }
    }
    expect_lists_consistent(pos, where);
  });
}

template <int Us> void check_generators(Position& pos, int& in_check_seen) {
  constexpr int Them = opposite(Us);
  const std::string where = describe(pos);
  Move caps[MAX_MOVES], quiets[MAX_MOVES], all[MAX_MOVES], legal[MAX_MOVES], filtered[MAX_MOVES];
  const int nc = gen_captures<Us>(pos, caps);
  const int nq = gen_quiets<Us>(pos, quiets);
  const int na = gen_all<Us>(pos, all);
  const int nl = legal_moves<Us>(pos, legal);
  for (int i = 0; i < nc; ++i) ASSERT_TRUE(is_tactical(caps[i]) || is_special(caps[i])) << where;
  for (int i = 0; i < nq; ++i) ASSERT_FALSE(is_tactical(quiets[i])) << where;
  // Captures and quiet moves are the two halves of gen_all.
  std::vector<std::uint32_t> both = sorted_words(caps, nc);
  const std::vector<std::uint32_t> q = sorted_words(quiets, nq);
  both.insert(both.end(), q.begin(), q.end());
  std::sort(both.begin(), both.end());
  ASSERT_EQ(both, sorted_words(all, na)) << where;
  ASSERT_FALSE(has_duplicates(both)) << where;
  // The legal list is gen_all, in order, less the moves that leave the king attacked.
  int nf = 0;
  for (int i = 0; i < na; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, all[i]);
    if (!attacked_by<Them>(pos, side<Us>(pos).kingSquare)) filtered[nf++] = all[i];
    unmake_move<Us>(pos, undo, all[i]);
  }
  ASSERT_EQ(std::vector<Move>(legal, legal + nl), std::vector<Move>(filtered, filtered + nf)) << where;

  if (in_check<Us>(pos)) {
    ++in_check_seen;
    Move ev[MAX_MOVES];
    const int ne = gen_evasions<Us>(pos, ev);
    const auto evasions = sorted_words(ev, ne);
    ASSERT_FALSE(has_duplicates(evasions)) << where;
    ASSERT_EQ(evasions, sorted_words(legal, nl)) << where;
  } else {
    // The picker's legality test agrees with making the move.
    for (int i = 0; i < na; ++i) {
      UndoRecord undo;
      make_move<Us>(pos, undo, all[i]);
      const bool legal_by_make = !attacked_by<Them>(pos, side<Us>(pos).kingSquare);
      unmake_move<Us>(pos, undo, all[i]);
      ASSERT_EQ(pseudo_legal_is_legal<Us>(pos, all[i]), legal_by_make) << describe(pos, all[i]);
    }
  }
  // gives_check agrees with making the move and testing the enemy king.
  for (int i = 0; i < nl; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, legal[i]);
    const int check = attacked_by<Us>(pos, side<Them>(pos).kingSquare);
    unmake_move<Us>(pos, undo, legal[i]);
    ASSERT_EQ(gives_check<Us>(pos, legal[i]), check) << describe(pos, legal[i]);
  }
}

TEST(RandomGames, GeneratorsAgreeWithMakeAndTest) {
  RandomGames games(13, GAMES, MAX_PLIES);
  int in_check_seen = 0;
  games.run([&](Position& pos, const GameStep&) {
    if (::testing::Test::HasFatalFailure()) return;
    if (pos.sideToMove == WHITE) check_generators<WHITE>(pos, in_check_seen);
    else check_generators<BLACK>(pos, in_check_seen);
  });
  EXPECT_GT(in_check_seen, 200);  // the games must reach enough checks to mean something
}

// A queen on `to` sees the king k along an open line (after the move was made).
bool queen_sees(const Position& pos, int to, int k) {
  const int s = QueenStep[to - k];
  if (s == 0) return false;
  int x = to + s;
  while (pos.board[x] == EMPTY) x += s;
  return x == k;
}

template <int Us> void check_quiet_checks(Position& pos, int& discovered_by_queen) {
  constexpr int Them = opposite(Us);
  if (in_check<Us>(pos)) return;  // the generator is only used when not in check
  const int k = side<Them>(pos).kingSquare;
  Move quiets[MAX_MOVES], got[MAX_MOVES];
  const int nq = gen_quiets<Us>(pos, quiets);
  std::vector<std::uint32_t> expected;
  for (int i = 0; i < nq; ++i) {
    const Move m = quiets[i];
    UndoRecord undo;
    make_move<Us>(pos, undo, m);
    // Checked by a piece other than our king: a king step next to the enemy king is
    // illegal, not a check. With our king's square read as k, KingStep[0] never hits.
    const int own_king = side<Us>(pos).kingSquare;
    side<Us>(pos).kingSquare = k;
    const bool check = attacked_by<Us>(pos, k) != 0;
    side<Us>(pos).kingSquare = own_king;
    const bool queen_direct = moving_type(m) == QUEEN && queen_sees(pos, to_sq(m), k);
    unmake_move<Us>(pos, undo, m);
    if (!check) continue;
    // A queen that screened one of our own sliders and steps off the line gives a
    // discovered check that the generator leaves out: it only ever aims queens at the king
    // and never takes them as discoverers (such a queen is rare, and taking all of its
    // quiet moves would cost more than the few checks are worth in the quiescence search).
    if (moving_type(m) == QUEEN && !queen_direct) {
      ++discovered_by_queen;
      continue;
    }
    expected.push_back(raw(m));
  }
  std::sort(expected.begin(), expected.end());
  const int ng = gen_quiet_checks<Us>(pos, got);
  const auto generated = sorted_words(got, ng);
  ASSERT_FALSE(has_duplicates(generated)) << describe(pos);
  ASSERT_EQ(generated, expected) << describe(pos);
}

TEST(RandomGames, QuietChecksAreTheQuietMovesThatCheck) {
  RandomGames games(14, GAMES, MAX_PLIES);
  int discovered_by_queen = 0;
  games.run([&](Position& pos, const GameStep&) {
    if (::testing::Test::HasFatalFailure()) return;
    if (pos.sideToMove == WHITE) check_quiet_checks<WHITE>(pos, discovered_by_queen);
    else check_quiet_checks<BLACK>(pos, discovered_by_queen);
  });
  (void)discovered_by_queen;
}

// Moves produced by the same side's generators in earlier positions, the way killers and
// table moves arrive.
struct MovePool {
  static constexpr int SIZE = 256;
  Move moves[SIZE] = {};
  int next = 0;
  int filled = 0;
  void add(Move m) {
    moves[next] = m;
    next = (next + 1) % SIZE;
    filled = std::min(filled + 1, SIZE);
  }
};

template <int Us> void check_stored_moves(Position& pos, MovePool& pool, std::mt19937& rng) {
  const std::string where = describe(pos);
  Move caps[MAX_MOVES], quiets[MAX_MOVES];
  const int nc = gen_captures<Us>(pos, caps);
  const int nq = gen_quiets<Us>(pos, quiets);
  const auto cap_set = sorted_words(caps, nc), quiet_set = sorted_words(quiets, nq);
  for (int i = 0; i < pool.filled; ++i) {
    const Move m = pool.moves[i];
    const auto& set = is_tactical(m) ? cap_set : quiet_set;
    const int expected = std::binary_search(set.begin(), set.end(), raw(m)) ? 1 : 0;
    ASSERT_EQ(move_generated<Us>(pos, m), expected) << describe(pos, m);
    ASSERT_EQ(move_valid<Us>(pos, m), expected) << describe(pos, m);
  }
  for (int i = 0; i < nc; ++i) {
    ASSERT_EQ(move_valid<Us>(pos, caps[i]), 1) << describe(pos, caps[i]);
    ASSERT_EQ(move_generated<Us>(pos, caps[i]), 1) << describe(pos, caps[i]);
  }
  for (int i = 0; i < nq; ++i) {
    ASSERT_EQ(move_valid<Us>(pos, quiets[i]), 1) << describe(pos, quiets[i]);
    ASSERT_EQ(move_generated<Us>(pos, quiets[i]), 1) << describe(pos, quiets[i]);
  }
  // Keep a few of this position's moves for later positions of the same colour.
  for (int j = 0; j < 4 && nc + nq > 0; ++j) {
    const int pick = static_cast<int>(rng() % static_cast<unsigned>(nc + nq));
    pool.add(pick < nc ? caps[pick] : quiets[pick - nc]);
  }
  (void)where;
}

TEST(RandomGames, StoredMovesAreValidatedLikeTheGeneratorsSeeThem) {
  RandomGames games(15, GAMES, MAX_PLIES);
  MovePool white_pool, black_pool;
  std::mt19937 rng(99);
  games.run([&](Position& pos, const GameStep&) {
    if (::testing::Test::HasFatalFailure()) return;
    if (pos.sideToMove == WHITE) check_stored_moves<WHITE>(pos, white_pool, rng);
    else check_stored_moves<BLACK>(pos, black_pool, rng);
  });
}

}  // namespace mailbox_property_test
