#include <gtest/gtest.h>

#include <set>

#include "bitboard/eval/evaluate.h"
#include "bitboard/support.h"
#include "shell/move_text.h"

namespace quenfel::bitboard::test {
namespace bitboard_movegen_test {

template <int Us> std::string quiets_text(const Position& pos) {
  Move m[MAX_MOVES];
  return list_text(m, gen_quiets<Us>(pos, m));
}
template <int Us> std::string captures_text(const Position& pos) {
  Move m[MAX_MOVES];
  return list_text(m, gen_captures<Us>(pos, m));
}
template <int Us> std::string all_text(const Position& pos) {
  Move m[MAX_MOVES];
  return list_text(m, gen_all<Us>(pos, m));
}
template <int Us> std::string evasions_text(const Position& pos) {
  Move m[MAX_MOVES];
  return list_text(m, gen_evasions<Us>(pos, m));
}
template <int Us> std::string checks_text(Position& pos) {
  Move m[MAX_MOVES];
  return list_text(m, gen_quiet_checks<Us>(pos, m));
}

TEST(BitboardMovegen, EmissionOrders) {
  Position start = position_from(START_FEN);
  Move m[MAX_MOVES];
  EXPECT_EQ(gen_captures<WHITE>(start, m), 0);
  EXPECT_EQ(quiets_text<WHITE>(start),
            "b1a3 b1c3 g1f3 g1h3 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4");

  // Push promotions first, then the captures towards the a-file, then towards the h-file.
  Position b7 = position_from("n1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(captures_text<WHITE>(b7), "b7b8q b7b8n b7b8r b7b8b b7a8q b7a8n b7a8r b7a8b b7c8q b7c8n b7c8r b7c8b");
  EXPECT_EQ(all_text<WHITE>(b7),
            "e1d1 e1f1 e1d2 e1e2 e1f2 b7b8q b7b8n b7b8r b7b8b b7a8q b7a8n b7a8r b7a8b b7c8q b7c8n b7c8r b7c8b");
  gen_captures<WHITE>(b7, m);
  EXPECT_EQ(m[4], make_move_word(square("b7"), A8, PAWN, BLACK_KNIGHT, QUEEN));

  // Block squares in square order, piece blocks before the pawn push on each square.
  Position blocks = position_from("R3k3/4n3/nb6/8/8/8/3r4/7K b - - 0 1");
  EXPECT_EQ(evasions_text<BLACK>(blocks), "e8d7 e8f7 a6b8 e7c8 d2d8 b6d8");
  // The pawn push onto a block square comes after the pieces; the double push when the
  // square in between is empty.
  Position pawns = position_from("4k3/8/8/8/K6r/3P4/2P1N3/8 w - - 0 1");
  EXPECT_EQ(evasions_text<WHITE>(pawns), "a4a3 a4b3 a4a5 a4b5 c2c4 e2d4 d3d4 e2f4");
}

// The black-side mirrors: pawns going down, en passant from both files, castling words.
TEST(BitboardMovegen, BlackPawnsEnPassantAndCastling) {
  Position pos = position_from("r3k2r/8/8/8/2PpP3/8/1p6/R3K2R b KQkq e3 0 1");
  EXPECT_EQ(captures_text<BLACK>(pos), "a8a1 h8h1 b2b1q b2b1n b2b1r b2b1b b2a1q b2a1n b2a1r b2a1b d4e3");
  Position two = position_from("4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1");
  Move m[MAX_MOVES];
  const int n = gen_captures<WHITE>(two, m);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(m[0], make_move_word(square("d5"), square("e6"), PAWN, BLACK_PAWN, 0, true));
  EXPECT_EQ(m[1], make_move_word(square("f5"), square("e6"), PAWN, BLACK_PAWN, 0, true));
  two.epSquare = NO_SQUARE;
  EXPECT_EQ(gen_captures<WHITE>(two, m), 0);

  Position castle = position_from("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
  const int q = gen_quiets<BLACK>(castle, m);
  EXPECT_EQ(m[q - 2], BLACK_CASTLE_SHORT);
  EXPECT_EQ(m[q - 1], BLACK_CASTLE_LONG);
}

TEST(BitboardMovegen, CastlingConditions) {
  struct Case {
    const char* fen;
    bool short_ok, long_ok;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Q - 0 1", false, true},
      {"r3k2r/8/8/8/8/5r2/8/R3K2R w KQ - 0 1", false, true},  // f1 attacked
      {"r3k2r/8/8/8/8/1r6/8/R3K2R w KQ - 0 1", true, true},   // only b1 attacked
      {"r3k2r/8/8/8/8/3r4/8/R3K2R w KQ - 0 1", true, false},  // d1 attacked
      {"r3k2r/8/8/8/8/4r3/8/R3K2R w KQ - 0 1", false, false}, // in check
      {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false}, // squares between occupied
      {"r3k2r/8/8/8/8/8/8/R2QK2R w KQ - 0 1", true, false},
  };
  for (const Case& c : cases) {
    Position pos = position_from(c.fen);
    Move m[MAX_MOVES];
    const int n = gen_quiets<WHITE>(pos, m);
    std::set<std::uint32_t> words;
    for (int i = 0; i < n; ++i) words.insert(raw(m[i]));
    EXPECT_EQ(words.count(raw(WHITE_CASTLE_SHORT)) == 1, c.short_ok) << c.fen;
    EXPECT_EQ(words.count(raw(WHITE_CASTLE_LONG)) == 1, c.long_ok) << c.fen;
    EXPECT_EQ(move_valid<WHITE>(pos, WHITE_CASTLE_SHORT) == 1, c.short_ok) << c.fen;
    EXPECT_EQ(move_valid<WHITE>(pos, WHITE_CASTLE_LONG) == 1, c.long_ok) << c.fen;
  }
  // Once the king has moved the right is gone, even back on e1.
  Position pos = position_from("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  pos.castleCounter[E1] = 2;
  EXPECT_EQ(move_valid<WHITE>(pos, WHITE_CASTLE_SHORT), 0);
  Move m[MAX_MOVES];
  const int n = gen_quiets<WHITE>(pos, m);
  for (int i = 0; i < n; ++i) EXPECT_FALSE(is_special(m[i]));
}

TEST(BitboardMovegen, AttacksAndPassedPawns) {
  // A defended piece counts as attacked; the defending king blocks its own line.
  Position pos = position_from("8/8/8/8/8/2N5/1B6/R2k3K w - - 0 1");
  EXPECT_EQ(attacked_by<WHITE>(pos, square("c3")), 1);   // knight defended by the bishop
  EXPECT_EQ(attacked_by<WHITE>(pos, square("b2")), 0);   // nothing guards the bishop
  EXPECT_EQ(attacked_by<WHITE>(pos, square("c1")), 1);
  EXPECT_EQ(attacked_by<WHITE>(pos, square("e1")), 0);   // behind the black king
  EXPECT_EQ(attacked_by<WHITE>(pos, square("g2")), 1);   // the white king
  EXPECT_EQ(attackers_to<WHITE>(pos, square("d1"), occupancy(pos)), SetMask[A1] | SetMask[square("c3")]);
  EXPECT_TRUE(in_check<BLACK>(pos));
  EXPECT_FALSE(in_check<WHITE>(pos));

  Position p = position_from("4k3/P7/8/2p5/8/6p1/4P3/4K3 w - - 0 1");
  EXPECT_EQ(pawn_passed<WHITE>(p, square("a7")), 1);
  EXPECT_EQ(pawn_passed<WHITE>(p, square("b4")), 0);  // the c5 pawn is one file aside
  EXPECT_EQ(pawn_passed<WHITE>(p, square("e2")), 1);  // g3 is two files away
  EXPECT_EQ(pawn_passed<WHITE>(p, square("d6")), 1);  // c5 is behind
  EXPECT_EQ(pawn_passed<BLACK>(p, square("g3")), 1);
  EXPECT_EQ(pawn_passed<BLACK>(p, square("f3")), 0);
  // The move form the search extends: a pawn move to a passed-pawn square, no other move.
  EXPECT_TRUE(passer_push<WHITE>(p, make_move_word(square("e2"), square("e4"), PAWN)));
  EXPECT_FALSE(passer_push<WHITE>(p, make_move_word(E1, square("b4"), KING)));
  const int list[3] = {4, 9, 7};
  EXPECT_EQ(list_contains(3, 7, list), 1);
  EXPECT_EQ(list_contains(2, 7, list), 0);
  EXPECT_EQ(list_contains(0, 4, list), 0);
}

TEST(BitboardMovegen, GivesCheckCases) {
  struct Case {
    const char* fen;
    const char* move;
    int check;
  };
  const Case cases[] = {
      {"8/8/3k4/8/4P3/8/8/4K3 w - - 0 1", "e4e5", 1},          // pawn push next to the king
      {"8/8/8/7k/8/8/4P3/3BK3 w - - 0 1", "e2e3", 1},          // uncovers the bishop
      {"4k3/8/8/8/8/8/4N3/4Q1K1 w - - 0 1", "e2c3", 1},        // uncovers the queen
      {"4k3/8/8/4p3/8/8/4R3/4Q1K1 w - - 0 1", "e2e3", 0},      // stays on the queen's file
      {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d3", 1},          // the king uncovers the rook
      {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2e3", 0},
      {"8/8/8/8/8/8/K7/R2N3k w - - 0 1", "d1e3", 1},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 1},           // castling rook on the f-file
      {"8/8/8/8/r2pP2K/8/8/4k3 b - e3 0 1", "d4e3", 1},        // en passant opens the rank
      {"8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1", "e5d6", 1},
      {"8/2k5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 1},        // the capturing pawn checks
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},
      {"3k4/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 1},
      {"3k4/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", 0},
      {"8/1k6/8/8/8/8/1P6/1R2K3 w - - 0 1", "b2b4", 0},        // stays on the rook's file
  };
  for (const Case& c : cases) {
    Position pos = position_from(c.fen);
    const Position before = pos;
    const Move m = quenfel::text_to_move(pos, c.move);
    ASSERT_NE(m, NO_MOVE) << c.fen << " " << c.move;
    const int got = with_colour(pos.sideToMove, [&]<int Us> { return gives_check<Us>(pos, m); });
    EXPECT_EQ(got, c.check) << c.fen << " " << c.move;
    EXPECT_EQ(pos.key, before.key);
    EXPECT_EQ(pos.white.all | pos.black.all, before.white.all | before.black.all);
  }
}

TEST(BitboardMovegen, EvasionCases) {
  struct Case {
    const char* fen;
    const char* expected;
  };
  const Case cases[] = {
      // Double check by rook and knight: king moves only.
      {"4r3/8/8/8/8/3n4/8/4K3 w - - 0 1", "e1d1 e1f1 e1d2"},
      // A rook checking along the rank also covers the square behind the king.
      {"8/8/8/8/8/8/8/r3K2k w - - 0 1", "e1d2 e1e2 e1f2"},
      {"3rk3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1e2 e1f2"},
      // Adjacent checker: no blocks; the pinned knight does not capture, a free one does.
      {"4k3/8/8/8/8/8/3q4/4KN1r w - - 0 1", "e1d2"},
      {"4k3/8/8/8/8/8/3q4/4KN2 w - - 0 1", "e1d2 f1d2"},
      // A pawn pinned on the king's file does not take the checking knight.
      {"4r3/8/8/8/8/3n4/4P3/4K3 w - - 0 1", "e1d1 e1f1 e1d2"},
      // En passant of the checking pawn by both neighbours: the lower file first.
      {"8/8/8/2PpP3/4K3/8/8/7k w - d6 0 1", "e4d3 e4e3 e4f3 e4d4 e4f4 e4d5 e4f5 c5d6 e5d6"},
      // A checker on the last rank taken by a pawn: four promotions.
      {"1q2k3/P7/8/8/8/8/8/1K6 w - - 0 1", "b1a1 b1c1 b1a2 b1c2 a7b8q a7b8n a7b8r a7b8b"},
      {"k7/8/8/8/8/8/8/qK6 w - - 0 1", "b1a1 b1c2"},
      // Checkmate.
      {"8/8/8/8/8/8/1q6/K1k5 w - - 0 1", ""},
  };
  for (const Case& c : cases) {
    Position pos = position_from(c.fen);
    Move m[MAX_MOVES];
    const int n = with_colour(pos.sideToMove, [&]<int Us> { return gen_evasions<Us>(pos, m); });
    EXPECT_EQ(list_text(m, n), c.expected) << c.fen;
  }
}

TEST(BitboardMovegen, QuietCheckCases) {
  struct Case {
    const char* fen;
    const char* expected;
  };
  const Case cases[] = {
      // A knight between an own rook and the enemy king jumps anywhere.
      {"8/8/8/8/8/8/K7/R2N3k w - - 0 1", "d1b2 d1f2 d1c3 d1e3"},
      // A pawn between an own bishop and the king: both pushes.
      {"8/8/8/7k/8/8/4P3/3B3K w - - 0 1", "e2e3 e2e4"},
      // A pawn on the rook's file stays on the line: no push.
      {"4k3/8/8/8/8/8/4P3/4R2K w - - 0 1", ""},
      // The king leaves the line whether or not the square is attacked.
      {"4k3/8/8/8/8/3r4/4K3/4R3 w - - 0 1", "e2d1 e2f1 e2d2 e2f2 e2f3"},
      // Castling with the rook arriving on the king's file.
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "h1f1 h1h8 e1g1"},
      // A bishop on the other colour is skipped.
      {"7k/8/8/8/8/8/8/1B2K3 w - - 0 1", ""},
      // Queen checks along a diagonal and along a rank from one ray.
      {"7k/8/8/8/8/8/Q7/4K3 w - - 0 1", "a2a1 a2b2 a2h2 a2a8 a2g8"},
  };
  for (const Case& c : cases) {
    Position pos = position_from(c.fen);
    EXPECT_EQ(checks_text<WHITE>(pos), c.expected) << c.fen;
  }
}

// Sets, over thousands of random-game positions:
// - captures and quiet moves split gen_all without overlap;
// - in check, the evasions are exactly the legal moves;
// - otherwise the picker's legality test agrees with make-and-test;
// - gives_check agrees with make-and-test on every legal move;
// - the quiet checks are the quiet moves that check after being made, except queen moves
//   whose check is only discovered: the generator never treats a queen as a discovering
//   piece, so such moves are left to the ordinary quiet moves.
std::string board_text(const Position& pos);
template <int Us> void check_position(Position& pos, int& in_check_count, int& quiet_check_count) {
  constexpr int Them = opposite(Us);
  Move all[MAX_MOVES], caps[MAX_MOVES], quiets[MAX_MOVES], legal[MAX_MOVES], ev[MAX_MOVES], chk[MAX_MOVES];
  const int na = gen_all<Us>(pos, all);
  const int nc = gen_captures<Us>(pos, caps);
  const int nq = gen_quiets<Us>(pos, quiets);
  const int nl = legal_moves<Us>(pos, legal);
  std::vector<Move> split(caps, caps + nc);
  split.insert(split.end(), quiets, quiets + nq);
  ASSERT_EQ(sorted_words(all, na), sorted_words(split.data(), nc + nq));
  for (int i = 0; i < nc; ++i) ASSERT_TRUE(is_tactical(caps[i]));
  for (int i = 0; i < nq; ++i) ASSERT_FALSE(is_tactical(quiets[i]));

  const int k = side<Them>(pos).kingSquare;
  if (in_check<Us>(pos)) {
    ++in_check_count;
    const int ne = gen_evasions<Us>(pos, ev);
    ASSERT_EQ(sorted_words(ev, ne), sorted_words(legal, nl)) << list_text(ev, ne) << " / " << list_text(legal, nl);
    return;
  }
  for (int i = 0; i < na; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, all[i]);
    const bool legal_here = !attacked_by<Them>(pos, side<Us>(pos).kingSquare);
    unmake_move<Us>(pos, undo, all[i]);
    ASSERT_EQ(pseudo_legal_is_legal<Us>(pos, all[i]), legal_here) << move_text(all[i]);
  }
  for (int i = 0; i < nl; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, legal[i]);
    const int checks = attacked_by<Us>(pos, k);
    unmake_move<Us>(pos, undo, legal[i]);
    ASSERT_EQ(gives_check<Us>(pos, legal[i]), checks) << move_text(legal[i]);
  }
  std::vector<Move> expected;
  for (int i = 0; i < nq; ++i) {
    UndoRecord undo;
    make_move<Us>(pos, undo, quiets[i]);
    // A king that steps next to the other king is no check, only an illegal move.
    const bool checks = (attackers_to<Us>(pos, k, occupancy(pos)) & ~SetMask[side<Us>(pos).kingSquare]) != 0;
    const bool queen_direct = (queen_attacks(to_sq(quiets[i]), occupancy(pos)) & SetMask[k]) != 0;
    unmake_move<Us>(pos, undo, quiets[i]);
    if (checks && (moving_type(quiets[i]) != QUEEN || queen_direct)) expected.push_back(quiets[i]);
  }
  const int nk = gen_quiet_checks<Us>(pos, chk);
  quiet_check_count += nk;
  ASSERT_EQ(sorted_words(chk, nk), sorted_words(expected.data(), static_cast<int>(expected.size())))
      << list_text(chk, nk) << "\n" << board_text(pos);
}

std::string board_text(const Position& pos) {
  std::string s;
  for (int r = 7; r >= 0; --r) {
    for (int f = 0; f < 8; ++f) s.push_back(".PNBRQK..pnbrqk."[(pos.board[r * 8 + f] & 7) + ((pos.board[r * 8 + f] & 16) ? 8 : 0)]);
    s.push_back('\n');
  }
  return s;
}

TEST(BitboardMovegen, GeneratorsAgreeOverRandomGames) {
  int positions = 0, in_check_count = 0, quiet_checks = 0;
  random_games(777, 200, 150, [&](Position& pos) {
    if (::testing::Test::HasFatalFailure()) return;
    ++positions;
    if (pos.sideToMove == WHITE) check_position<WHITE>(pos, in_check_count, quiet_checks);
    else check_position<BLACK>(pos, in_check_count, quiet_checks);
  });
  EXPECT_GT(positions, 10000);
  EXPECT_GT(in_check_count, 300);
  EXPECT_GT(quiet_checks, 3000);
}

// Moves generated in earlier positions of the same game (and so for either colour) are
// tested against the current position: move_generated is exactly list membership, and
// move_valid agrees with it for every move of the side to move (a plain pawn capture onto
// what has become the en-passant square included: only the en-passant word is valid there).
template <int Us> void check_stored(const Position& pos, const std::vector<Move>& pool) {
  Move caps[MAX_MOVES], quiets[MAX_MOVES];
  const int nc = gen_captures<Us>(pos, caps);
  const int nq = gen_quiets<Us>(pos, quiets);
  std::set<std::uint32_t> here;
  for (int i = 0; i < nc; ++i) here.insert(raw(caps[i]));
  for (int i = 0; i < nq; ++i) here.insert(raw(quiets[i]));
  for (const Move m : pool) {
    const bool generated = here.count(raw(m)) != 0;
    ASSERT_EQ(move_generated<Us>(pos, m) == 1, generated) << move_text(m);
    ASSERT_EQ(move_valid<Us>(pos, m) == 1, generated) << move_text(m);
  }
}

TEST(BitboardMovegen, StoredMovesAreValidatedLikeTheGenerators) {
  std::vector<Move> pools[2];
  int tested = 0;
  int last_ply = -1;
  random_games(99, 120, 120, [&](Position& pos) {
    if (::testing::Test::HasFatalFailure()) return;
    if (pos.ply <= last_ply) pools[0].clear(), pools[1].clear();  // a new game
    last_ply = pos.ply;
    const int us = pos.sideToMove == WHITE ? 0 : 1;
    Move m[MAX_MOVES];
    const int n = us == 0 ? gen_all<WHITE>(pos, m) : gen_all<BLACK>(pos, m);
    if (us == 0) check_stored<WHITE>(pos, pools[0]);
    else check_stored<BLACK>(pos, pools[1]);
    tested += static_cast<int>(pools[us].size());
    pools[us].insert(pools[us].end(), m, m + n);
    if (pools[us].size() > 400) pools[us].erase(pools[us].begin(), pools[us].begin() + 200);
  });
  EXPECT_GT(tested, 1000000);
}

TEST(BitboardMovegen, StoredMoveCases) {
  Position pos = position_from("4k3/8/8/8/8/8/4P3/R3K1N1 w Q - 0 1");
  const Move knight = make_move_word(G1, square("f3"), KNIGHT);
  const Move rook = make_move_word(A1, square("a8"), ROOK);
  const Move dbl = make_move_word(square("e2"), square("e4"), PAWN);
  EXPECT_EQ(move_valid<WHITE>(pos, knight), 1);
  EXPECT_EQ(move_valid<WHITE>(pos, rook), 1);
  EXPECT_EQ(move_valid<WHITE>(pos, dbl), 1);
  EXPECT_EQ(move_valid<WHITE>(pos, WHITE_CASTLE_LONG), 1);
  // A target now occupied, a blocked path, a blocked double push, a changed piece.
  Position other = position_from("4k3/8/8/8/8/4pn2/4P3/RB2K1N1 w Q - 0 1");
  EXPECT_EQ(move_valid<WHITE>(other, knight), 0);
  EXPECT_EQ(move_valid<WHITE>(other, make_move_word(G1, square("f3"), KNIGHT, BLACK_KNIGHT)), 1);
  EXPECT_EQ(move_valid<WHITE>(other, make_move_word(G1, square("f3"), KNIGHT, BLACK_BISHOP)), 0);
  EXPECT_EQ(move_valid<WHITE>(other, make_move_word(B1, square("a2"), ROOK)), 0);
  EXPECT_EQ(move_valid<WHITE>(other, dbl), 0);
  EXPECT_EQ(move_valid<WHITE>(other, WHITE_CASTLE_LONG), 0);
  Position blocked = position_from("4k3/8/8/P7/8/8/8/R3K3 w Q - 0 1");
  EXPECT_EQ(move_valid<WHITE>(blocked, rook), 0);
  // En passant only while the square is the en-passant square.
  Position ep = position_from("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const Move exd6 = make_move_word(square("e5"), square("d6"), PAWN, BLACK_PAWN, 0, true);
  EXPECT_EQ(move_valid<WHITE>(ep, exd6), 1);
  EXPECT_EQ(move_generated<WHITE>(ep, exd6), 1);
  ep.epSquare = NO_SQUARE;
  EXPECT_EQ(move_valid<WHITE>(ep, exd6), 0);
  EXPECT_EQ(move_generated<WHITE>(ep, exd6), 0);
  // A quiet promotion is found among the captures.
  Position pr = position_from("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(move_generated<WHITE>(pr, make_move_word(square("b7"), square("b8"), PAWN, 0, ROOK)), 1);
  EXPECT_EQ(move_generated<WHITE>(pr, make_move_word(square("b7"), square("b8"), PAWN, BLACK_ROOK, ROOK)), 0);
  // Castling is recognised by the king's distance of two, not by the special bit.
  Position c = position_from("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  EXPECT_EQ(move_valid<WHITE>(c, make_move_word(E1, G1, KING)), 1);
  c.board[F1] = WHITE_BISHOP;
  recompute_position(c);
  EXPECT_EQ(move_valid<WHITE>(c, WHITE_CASTLE_SHORT), 0);
  EXPECT_EQ(move_valid<BLACK>(c, make_move_word(E1, G1, KING)), 0);
}

TEST(BitboardMovegen, PositionChecks) {
  EXPECT_EQ(position_problem(position_from(START_FEN)), nullptr);
  EXPECT_NE(position_problem(position_from("8/8/8/8/8/8/8/4K3 w - - 0 1")), nullptr);
  EXPECT_NE(position_problem(position_from("4k3/8/8/8/8/8/8/3KK3 w - - 0 1")), nullptr);
  EXPECT_NE(position_problem(position_from("4k2P/8/8/8/8/8/8/4K3 w - - 0 1")), nullptr);
  EXPECT_NE(position_problem(position_from("4k2R/8/8/8/8/8/8/4K3 w - - 0 1")), nullptr);
  EXPECT_EQ(position_problem(position_from("4k2R/8/8/8/8/8/8/4K3 b - - 0 1")), nullptr);
  EXPECT_NE(position_problem(position_from("NNNNk3/NNNNNNNN/8/8/8/8/8/4K3 w - - 0 1")), nullptr);
  EXPECT_EQ(position_problem(position_from("4k3/8/8/8/8/8/QQQQQ3/QQQQK3 b - - 0 1")), nullptr);
  EXPECT_NE(position_problem(position_from("4k3/8/8/8/8/8/QQQQQ3/QQQQKQ2 b - - 0 1")), nullptr);
  EXPECT_NE(position_problem(position_from("4k3/8/8/8/8/P7/PPPPPPPP/4K3 b - - 0 1")), nullptr);

  Position pos = position_from("r3k3/8/8/8/8/8/8/R3K1R1 w KQkq e6 0 1");
  const char* notes[5] = {};
  const int n = drop_impossible_rights(pos, notes);
  EXPECT_EQ(n, 3);  // white short (no h1 rook), black short (no h8 rook), en passant
  Move m[MAX_MOVES];
  const int q = gen_quiets<WHITE>(pos, m);
  std::set<std::uint32_t> words;
  for (int i = 0; i < q; ++i) words.insert(raw(m[i]));
  EXPECT_EQ(words.count(raw(WHITE_CASTLE_SHORT)), 0u);
  EXPECT_EQ(words.count(raw(WHITE_CASTLE_LONG)), 1u);
  EXPECT_EQ(pos.epSquare, NO_SQUARE);
  Position fine = position_from(KIWIPETE);
  EXPECT_EQ(drop_impossible_rights(fine, notes), 0);
}

}  // namespace bitboard_movegen_test
}  // namespace quenfel::bitboard::test
