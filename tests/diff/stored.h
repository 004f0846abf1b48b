// Stored moves (killers, table moves) judged by both boards: words that the side's
// generators produced in earlier positions of lockstep random games, converted between the
// two move words, must get the same move_valid and move_generated answers. Header only.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>

#include "lockstep.h"

namespace quenfel::diffgen {

struct Stored {
  mb::Move m;
  bb::Move b;
};

// The words of one colour seen so far: a ring of ordinary words and one of the rarer
// shapes (castling, en passant, promotions, pawn captures), each tested in full.
struct Pool {
  static constexpr std::size_t ORDINARY = 160, RARE = 96;
  std::vector<Stored> ordinary, rare;
  std::size_t next_ordinary = 0, next_rare = 0;

  void add(mb::Move m) {
    const Stored s{m, to_bitboard(m)};
    const bool is_rare = mb::is_special(m) || mb::promotion_type(m) != 0 ||
                         (mb::moving_type(m) == PAWN && mb::is_capture(m));
    for (const Stored& x : is_rare ? rare : ordinary)
      if (x.m == m) return;
    std::vector<Stored>& ring = is_rare ? rare : ordinary;
    std::size_t& next = is_rare ? next_rare : next_ordinary;
    const std::size_t cap = is_rare ? RARE : ORDINARY;
    if (ring.size() < cap) ring.push_back(s);
    else ring[next++ % cap] = s;
  }
};

struct StoredCounts {
  int positions = 0;
  int tested = 0;
  int valid = 0;
  int valid_en_passant = 0;
  int valid_castling = 0;
  int valid_promotions = 0;
  int capture_word_on_ep_square = 0;  // a plain pawn capture onto the current en-passant square
  int ep_word_on_occupied = 0;        // an en-passant word whose target is occupied
};

template <int Us> inline void judge(const mb::Position& m, const bb::Position& b, const Pool& pool, StoredCounts& n) {
  constexpr int Them = opposite(Us);
  auto one = [&](const Stored& s) {
    const int mv = mb::move_valid<Us>(m, s.m), bv = bb::move_valid<Us>(b, s.b);
    const int mg = mb::move_generated<Us>(m, s.m), bg = bb::move_generated<Us>(b, s.b);
    ++n.tested;
    EXPECT_EQ(mv != 0, bv != 0) << "move_valid " << text(s.m) << " (word 0x" << std::hex << mb::raw(s.m) << std::dec
                                << ") in " << fen_of(m);
    EXPECT_EQ(mg != 0, bg != 0) << "move_generated " << text(s.m) << " in " << fen_of(m);
    // A word the generators give here is valid; one valid here is one they give.
    EXPECT_EQ(mv != 0, mg != 0) << "mailbox " << text(s.m) << " valid " << mv << " generated " << mg << " in "
                                << fen_of(m);
    if (mv) {
      ++n.valid;
      n.valid_en_passant += mb::is_special(s.m) && mb::moving_type(s.m) == PAWN;
      n.valid_castling += mb::is_special(s.m) && mb::moving_type(s.m) == KING;
      n.valid_promotions += mb::promotion_type(s.m) != 0;
    }
    const int t = mb::to_sq(s.m);
    const bool own_pawn_on_from = m.board[mb::from_sq(s.m)] == (Us | PAWN);
    if (own_pawn_on_from && mb::moving_type(s.m) == PAWN && mb::captured_code(s.m) == (Them | PAWN)) {
      n.capture_word_on_ep_square += !mb::is_special(s.m) && t == m.epSquare;
      n.ep_word_on_occupied += mb::is_special(s.m) && m.board[t] != EMPTY;
    }
  };
  for (const Stored& s : pool.rare) one(s);
  for (const Stored& s : pool.ordinary) one(s);
}

// The words a position adds to its side's pool: everything the generators give there, from
// the board that picked the move that led here.
template <int Us> inline void collect(mb::Position& m, bb::Position& b, bool from_mailbox, Pool& pool) {
  if (from_mailbox) {
    mb::Move list[MAX_MOVES];
    int k = mb::gen_captures<Us>(m, list);
    k += mb::gen_quiets<Us>(m, list + k);
    for (int i = 0; i < k; ++i) pool.add(list[i]);
  } else {
    bb::Move list[MAX_MOVES];
    int k = bb::gen_captures<Us>(b, list);
    k += bb::gen_quiets<Us>(b, list + k);
    for (int i = 0; i < k; ++i) pool.add(to_mailbox(list[i]));
  }
}

inline void check_stored_moves(std::uint32_t seed, int games, int max_plies, StoredCounts& n, bool chess960 = false) {
  Pool pools[2];
  LockstepGames lockstep(seed, games, max_plies, chess960);
  lockstep.run([&](mb::Position& m, bb::Position& b, const Step& step) {
    if (::testing::Test::HasFailure()) return;
    ++n.positions;
    const bool white = m.sideToMove == WHITE;
    Pool& pool = pools[white ? 0 : 1];
    if (white) judge<WHITE>(m, b, pool, n);
    else judge<BLACK>(m, b, pool, n);
    if (white) collect<WHITE>(m, b, step.ply % 2 == 0, pool);
    else collect<BLACK>(m, b, step.ply % 2 == 0, pool);
  });
  std::printf("positions %d, words judged %d, valid %d (en passant %d, castling %d, promotions %d), "
              "capture words on the en-passant square %d, en-passant words on an occupied square %d\n",
              n.positions, n.tested, n.valid, n.valid_en_passant, n.valid_castling, n.valid_promotions,
              n.capture_word_on_ep_square, n.ep_word_on_occupied);
}

}  // namespace quenfel::diffgen
