// The per-position comparison of the two boards' move generation, shared by the random
// games and the damaged FENs. Header only.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>

#include "lockstep.h"

namespace quenfel::diffgen {

struct Counts {
  int positions = 0;
  int in_check = 0;
  int double_check = 0;
  int quiet_checks = 0;
  int checking_moves = 0;
  int en_passant = 0;
  int castling = 0;
  int promotions = 0;
  int repeated_keys = 0;
};

inline std::string word_text(std::uint32_t w) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", w);
  return " " + text(mb::Move(w)) + "(" + hex + ")";
}
// The words in only one of two sorted lists (mailbox words, as text and hex).
inline std::string diff(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::vector<std::uint32_t> only_a, only_b;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only_a));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(only_b));
  std::string s = "\n only mailbox:";
  for (std::uint32_t w : only_a) s += word_text(w);
  s += "\n only bitboard:";
  for (std::uint32_t w : only_b) s += word_text(w);
  return s;
}

#define EXPECT_SAME_SET(what, ml, mn, bl, bn, fen)                                                    \
  do {                                                                                                \
    const auto mw = words(ml, mn), bw = words(bl, bn);                                                \
    EXPECT_EQ(texts(ml, mn), texts(bl, bn)) << what << " in " << fen;                                 \
    EXPECT_TRUE(mw == bw) << what << " in " << fen << diff(mw, bw);                                   \
  } while (0)

// Does the mover's move m check the enemy king: made, tested, unmade. On the way, the key
// the search prefetches for the child (key_after) is the child's key for every move but
// castling, en passant, promotions and a double step that leaves an en-passant square.
template <int Us> bool checks_after(mb::Position& pos, mb::Move m) {
  mb::UndoRecord undo;
  const Key predicted = mb::key_after<Us>(pos, m);
  mb::make_move<Us>(pos, undo, m);
  if (!mb::is_special(m) && mb::promotion_type(m) == 0 && pos.epSquare == 0) {
    EXPECT_EQ(predicted, mb::full_key(pos)) << "mailbox key_after of move " << mb::raw(m);
  }
  const bool r = mb::attacked_by<Us>(pos, mb::side<opposite(Us)>(pos).kingSquare) != 0;
  mb::unmake_move<Us>(pos, undo, m);
  return r;
}
template <int Us> bool checks_after(bb::Position& pos, bb::Move m) {
  bb::UndoRecord undo;
  const Key predicted = bb::key_after<Us>(pos, m);
  bb::make_move<Us>(pos, undo, m);
  if (!bb::is_special(m) && bb::promotion_type(m) == 0 && pos.epSquare == bb::NO_SQUARE) {
    EXPECT_EQ(predicted, bb::full_key(pos)) << "bitboard key_after of move " << bb::raw(m);
  }
  const bool r = bb::attacked_by<Us>(pos, bb::side<opposite(Us)>(pos).kingSquare) != 0;
  bb::unmake_move<Us>(pos, undo, m);
  return r;
}

// With `reached` (a position of a game), each board's answers are also held against the
// position itself; a damaged FEN can describe a position no game reaches (a check that the
// last move cannot have given, say), where the generators' rules need not give the legal
// moves and the two boards only have to agree with each other.
template <int Us> void compare_position(mb::Position& m, bb::Position& b, Counts& n, bool reached = true) {
  constexpr int Them = opposite(Us);
  const std::string fen = fen_of(m);
  mb::Move ml[MAX_MOVES], mc[MAX_MOVES], mq[MAX_MOVES], mx[MAX_MOVES];
  bb::Move bl[MAX_MOVES], bc[MAX_MOVES], bq[MAX_MOVES], bx[MAX_MOVES];

  const int mln = mb::legal_moves<Us>(m, ml), bln = bb::legal_moves<Us>(b, bl);
  EXPECT_SAME_SET("legal moves", ml, mln, bl, bln, fen);
  const int mcn = mb::gen_captures<Us>(m, mc), bcn = bb::gen_captures<Us>(b, bc);
  EXPECT_SAME_SET("captures", mc, mcn, bc, bcn, fen);
  const int mqn = mb::gen_quiets<Us>(m, mq), bqn = bb::gen_quiets<Us>(b, bq);
  EXPECT_SAME_SET("quiet moves", mq, mqn, bq, bqn, fen);
  {
    mb::Move ma[MAX_MOVES];
    bb::Move ba[MAX_MOVES];
    const int man = mb::gen_all<Us>(m, ma), ban = bb::gen_all<Us>(b, ba);
    EXPECT_SAME_SET("all moves", ma, man, ba, ban, fen);
  }
  for (int i = 0; i < mln; ++i) {
    n.en_passant += mb::is_special(ml[i]) && mb::moving_type(ml[i]) == PAWN;
    n.castling += mb::is_special(ml[i]) && mb::moving_type(ml[i]) == KING;
    n.promotions += mb::promotion_type(ml[i]) != 0;
  }

  const bool check = mb::in_check<Us>(m);
  ASSERT_EQ(check, bb::in_check<Us>(b)) << fen;
  if (check) {
    ++n.in_check;
    const int mxn = mb::gen_evasions<Us>(m, mx), bxn = bb::gen_evasions<Us>(b, bx);
    EXPECT_SAME_SET("evasions", mx, mxn, bx, bxn, fen);
    // Evasions are exactly the legal moves.
    if (reached) {
      EXPECT_TRUE(words(mx, mxn) == words(ml, mln))
          << "mailbox evasions in " << fen << diff(words(mx, mxn), words(ml, mln));
      EXPECT_TRUE(words(bx, bxn) == words(bl, bln))
          << "bitboard evasions in " << fen << diff(words(bx, bxn), words(bl, bln));
    }
    const int checkers =
        bb::popcount(bb::attackers_to<Them>(b, bb::side<Us>(b).kingSquare, bb::occupancy(b)));
    n.double_check += checkers > 1;
  } else {
    const int mxn = mb::gen_quiet_checks<Us>(m, mx), bxn = bb::gen_quiet_checks<Us>(b, bx);
    EXPECT_SAME_SET("quiet checks", mx, mxn, bx, bxn, fen);
    n.quiet_checks += mxn;
    // Among the legal moves, the quiet ones that check are exactly those generated.
    std::vector<std::uint32_t> want, mgot, bgot;
    const auto mset = words(mx, mxn), bset = words(bx, bxn);
    for (int i = 0; i < mln; ++i) {
      if (mb::is_tactical(ml[i])) continue;
      const std::uint32_t w = mb::raw(ml[i]);
      if (checks_after<Us>(m, ml[i])) want.push_back(w);
      if (std::binary_search(mset.begin(), mset.end(), w)) mgot.push_back(w);
      if (std::binary_search(bset.begin(), bset.end(), w)) bgot.push_back(w);
    }
    std::sort(want.begin(), want.end());
    std::sort(mgot.begin(), mgot.end());
    std::sort(bgot.begin(), bgot.end());
    if (reached) {
      EXPECT_TRUE(mgot == want) << "mailbox quiet checks in " << fen << diff(mgot, want);
      EXPECT_TRUE(bgot == want) << "bitboard quiet checks in " << fen << diff(bgot, want);
    }

    // The picker's legality test on every pseudo-legal move, against the legal list.
    const auto legal_words = words(ml, mln);
    for (int i = 0; i < mcn + mqn; ++i) {
      const mb::Move mm = i < mcn ? mc[i] : mq[i - mcn];
      const bb::Move bm = to_bitboard(mm);
      const bool truth = std::binary_search(legal_words.begin(), legal_words.end(), mb::raw(mm));
      const bool ml_ok = mb::pseudo_legal_is_legal<Us>(m, mm), bl_ok = bb::pseudo_legal_is_legal<Us>(b, bm);
      EXPECT_EQ(ml_ok, bl_ok) << text(mm) << " in " << fen << " (legal: " << truth << ")";
      if (reached) {
        EXPECT_EQ(ml_ok, truth) << "mailbox " << text(mm) << " in " << fen;
      }
    }
  }

  // gives_check for every legal move, against the move made.
  for (int i = 0; i < mln; ++i) {
    const mb::Move mm = ml[i];
    const bb::Move bm = to_bitboard(mm);
    const int mg = mb::gives_check<Us>(m, mm), bg = bb::gives_check<Us>(b, bm);
    const bool truth = checks_after<Us>(m, mm);
    n.checking_moves += truth;
    EXPECT_EQ(mg, bg) << text(mm) << " in " << fen << " (checks: " << truth << ")";
    if (reached) {
      EXPECT_EQ(mg != 0, truth) << "mailbox " << text(mm) << " in " << fen;
    }
  }

  // Every square, both colours.
  for (int s = 0; s < 64; ++s) {
    const int ms = to_mailbox_square(s);
    EXPECT_EQ(mb::attacked_by<WHITE>(m, ms) != 0, bb::attacked_by<WHITE>(b, s) != 0) << s << " in " << fen;
    EXPECT_EQ(mb::attacked_by<BLACK>(m, ms) != 0, bb::attacked_by<BLACK>(b, s) != 0) << s << " in " << fen;
  }
}

// Lockstep random games, every position compared; equal keys on one board must go with
// equal keys on the other (the boards draw different keys, so the keys themselves differ):
// full keys, pawn keys and material keys.
inline void check_random_games(std::uint32_t seed, int games, int max_plies, Counts& n, bool chess960 = false) {
  std::map<Key, Key> seen[3][2];
  auto agree = [&](int kind, Key mk, Key bk, const mb::Position& m) {
    const auto [it, fresh] = seen[kind][0].try_emplace(mk, bk);
    const auto [jt, bfresh] = seen[kind][1].try_emplace(bk, mk);
    EXPECT_EQ(fresh, bfresh) << "key kind " << kind << " repeats on one board only: " << fen_of(m);
    if (!fresh) {
      EXPECT_EQ(it->second, bk) << "key kind " << kind << ": " << fen_of(m);
    }
    if (!bfresh) {
      EXPECT_EQ(jt->second, mk) << "key kind " << kind << ": " << fen_of(m);
    }
    return !fresh;
  };
  LockstepGames lockstep(seed, games, max_plies, chess960);
  lockstep.run([&](mb::Position& m, bb::Position& b, const Step&) {
    if (::testing::Test::HasFailure()) return;  // one position's report is enough
    ++n.positions;
    if (m.sideToMove == WHITE) compare_position<WHITE>(m, b, n);
    else compare_position<BLACK>(m, b, n);
    n.repeated_keys += agree(0, mb::full_key(m), bb::full_key(b), m);
    agree(1, m.pawnKey, b.pawnKey, m);
    agree(2, m.materialKey, b.materialKey, m);
  });
  std::printf("positions %d, in check %d (double %d), quiet checks %d, checking moves %d, en passant %d, "
              "castling %d, promotions %d, repeated keys %d\n",
              n.positions, n.in_check, n.double_check, n.quiet_checks, n.checking_moves, n.en_passant, n.castling,
              n.promotions, n.repeated_keys);
}

}  // namespace quenfel::diffgen
