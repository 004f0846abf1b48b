/*
 * Checks that making and unmaking moves keeps every part of a Position consistent: board, piece
 * counts, bitboards, castling counters, clocks, key history and the three incremental keys. Two
 * kinds of proof recur: unmake must restore a saved copy field by field, and recompute_position on
 * a copy must give the same keys, counts and bitboards as the incremental update. En-passant terms
 * are the exception, because make-move adds them to `key` while a rebuild leaves them out. Undo
 * records must be used in reverse order of the moves, which Game arranges for moves given as text.
 */
#include <gtest/gtest.h>

#include "bitboard/support.h"
#include "core/random.h"
#include "shell/move_text.h"

namespace quenfel::bitboard::test {
namespace bitboard_position_test {

// Counts and bitboards are compared separately, as an update can get one right and the other
// wrong. The checks are non-fatal, so one failure still shows the other fields that differ.
void expect_same_side(const SideBlock& a, const SideBlock& b, const char* who) {
  EXPECT_EQ(a.officerCount, b.officerCount) << who;
  EXPECT_EQ(a.pawnCount, b.pawnCount) << who;
  EXPECT_EQ(a.knightCount, b.knightCount) << who;
  EXPECT_EQ(a.bishopCount, b.bishopCount) << who;
  EXPECT_EQ(a.rookCount, b.rookCount) << who;
  EXPECT_EQ(a.queenCount, b.queenCount) << who;
  EXPECT_EQ(a.kingSquare, b.kingSquare) << who;
  EXPECT_EQ(a.pawns, b.pawns) << who;
  EXPECT_EQ(a.knights, b.knights) << who;
  EXPECT_EQ(a.bishops, b.bishops) << who;
  EXPECT_EQ(a.rooks, b.rooks) << who;
  EXPECT_EQ(a.queens, b.queens) << who;
  EXPECT_EQ(a.all, b.all) << who;
}

// Every field, the valid part of the key history included.
void expect_same_position(const Position& a, const Position& b) {
  for (int s = 0; s < 64; ++s) {
    // A fatal failure here leaves only this helper, not the calling test; a caller that must stop
    // has to ask HasFatalFailure itself.
    ASSERT_EQ(a.board[s], b.board[s]) << "board " << s;
    ASSERT_EQ(a.castleCounter[s], b.castleCounter[s]) << "castleCounter " << s;
  }
  EXPECT_EQ(a.sideToMove, b.sideToMove);
  EXPECT_EQ(a.epSquare, b.epSquare);
  EXPECT_EQ(a.rule50, b.rule50);
  EXPECT_EQ(a.lastCaptureSquare, b.lastCaptureSquare);
  // The lengths must agree before the loop, which reads a.ply entries from both histories. Entries
  // from ply upwards are leftovers and may differ.
  ASSERT_EQ(a.ply, b.ply);
  for (int i = 0; i < a.ply; ++i) ASSERT_EQ(a.keyHistory[i], b.keyHistory[i]) << i;
  EXPECT_EQ(a.pawnKey, b.pawnKey);
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.materialKey, b.materialKey);
  expect_same_side(a.white, b.white, "white");
  expect_same_side(a.black, b.black, "black");
}

TEST(BitboardPosition, StartPosition) {
  Position pos{};
  set_start_position(pos);
  EXPECT_EQ(pos.white.pawnCount, 8);
  // The officers are the pieces other than king and pawns: two knights, two bishops, two rooks and
  // a queen make 7.
  EXPECT_EQ(pos.black.officerCount, 7);
  EXPECT_EQ(pos.white.kingSquare, E1);
  EXPECT_EQ(pos.black.kingSquare, E8);
  // rank_bb counts from 0, so rank_bb(1) is the second rank.
  EXPECT_EQ(pos.white.pawns, rank_bb(1));
  EXPECT_EQ(pos.black.all, rank_bb(6) | rank_bb(7));
  EXPECT_EQ(pos.white.rooks, SetMask[A1] | SetMask[H1]);
  EXPECT_EQ(pos.epSquare, NO_SQUARE);
  EXPECT_EQ(pos.lastCaptureSquare, NO_SQUARE);
  // The FEN reader leaves the counters of squares without a castling role at 1.
  Position fen = position_from(START_FEN);
  // The six castling squares are checked before the next line copies all the counters, since that
  // copy would hide a wrong value in them.
  for (int s : {A1, E1, H1, A8, E8, H8}) EXPECT_EQ(fen.castleCounter[s], 0);
  for (int s = 0; s < 64; ++s) fen.castleCounter[s] = pos.castleCounter[s];
  expect_same_position(pos, fen);
}

TEST(BitboardPosition, ZobristDrawsAreReproducible) {
  // The keys are saved first because init_zobrist overwrites the tables; equal values afterwards
  // show that it starts from the same seed on every call.
  const Key side = ZobristSide, first = ZobristPiece[0][0], count = ZobristCount[9][15];
  init_zobrist();
  EXPECT_EQ(side, ZobristSide);
  EXPECT_EQ(first, ZobristPiece[0][0]);
  EXPECT_EQ(count, ZobristCount[9][15]);
  // The side key is a draw of its own, not the en-passant key of square 0.
  EXPECT_NE(ZobristSide, ZobristEnPassant[0]);
  // Draw order: 13 keys per square (12 pieces, then en passant), then the side key.
  CrtRandom rng(1);
  EXPECT_EQ(rng.random64(), ZobristPiece[0][0]);
  for (int i = 1; i < 12; ++i) rng.random64();
  EXPECT_EQ(rng.random64(), ZobristEnPassant[0]);
  EXPECT_EQ(rng.random64(), ZobristPiece[0][1]);
  // Draws so far: 1 for the first piece key, 11 skipped, 1 en-passant key and 1 for the next
  // square, 14 in all. Skipping 64 * 13 - 14 = 818 more completes the 832 square keys, so the next
  // draw is the side key.
  for (int i = 0; i < 64 * 13 - 14; ++i) rng.random64();
  EXPECT_EQ(rng.random64(), ZobristSide);
  EXPECT_EQ(rng.random64(), ZobristCount[0][0]);
}

TEST(BitboardPosition, SideKeyFollowsTheTurn) {
  Position pos{};
  set_start_position(pos);
  const Key start = pos.key;
  UndoRecord u1, u2;
  const Move e4 = quenfel::text_to_move(pos, "e2e4");
  make_move<WHITE>(pos, u1, e4);
  EXPECT_EQ(pos.epSquare, NO_SQUARE);  // no black pawn can take on e3
  // Only the side term changes although a pawn has moved: pawn squares do not enter `key`.
  EXPECT_EQ(pos.key, start ^ ZobristSide);
  const Move nf6 = quenfel::text_to_move(pos, "g8f6");
  make_move<BLACK>(pos, u2, nf6);
  // Two turns cancel the side term, leaving the black knight (piece index 7) taken off g8 and put
  // on f6.
  EXPECT_EQ(pos.key, start ^ ZobristPiece[7][G8] ^ ZobristPiece[7][square("f6")]);
}


// Plays moves given as text, keeping the undo records.
struct Game {
  Position pos;
  // The arrays hold 64 moves and play does not check the limit, so a longer game would need larger
  // ones.
  UndoRecord undo[64];
  Move moves[64];
  // The number of moves played, and so the index of the next free slot in undo and moves.
  int n = 0;
  explicit Game(const char* fen) : pos(position_from(fen)) {}
  void play(const char* text) {
    Position copy = pos;  // text_to_move rebuilds, which would drop en-passant keys
    const Move m = quenfel::text_to_move(copy, text);
    // On unknown text this returns from play alone: nothing is stored or made, but the calling
    // test runs on with the position unchanged.
    ASSERT_NE(m, NO_MOVE) << text;
    moves[n] = m;
    make(pos, undo[n++], m);
  }
  void take_back() {
    // Stepping back first makes n the index of the last move made. At least one move must be on
    // the stack.
    --n;
    unmake(pos, undo[n], moves[n]);
  }
};

TEST(BitboardPosition, EnPassantSquareAndKey) {
  Game g(START_FEN);
  for (const char* m : {"e2e4", "d7d5", "e4e5"}) g.play(m);
  const Key before = g.pos.key;
  g.play("f7f5");
  EXPECT_EQ(g.pos.epSquare, square("f6"));
  // The white pawn on e5 can take on f6, so the double step sets the square and adds its key.
  // After e2e4 in SideKeyFollowsTheTurn no pawn could take, and neither happened.
  EXPECT_EQ(g.pos.key, before ^ ZobristSide ^ ZobristEnPassant[square("f6")]);
  const Position at_ep = g.pos;
  g.play("g1f3");  // the square lapses, its key stays in `key`
  EXPECT_EQ(g.pos.epSquare, NO_SQUARE);
  EXPECT_EQ(g.pos.key, at_ep.key ^ ZobristSide ^ ZobristPiece[1][G1] ^ ZobristPiece[1][square("f3")]);
  g.take_back();
  g.play("e5f6");
  // The captured pawn stood on f5, not on the target square f6, so it must vanish from the board,
  // the count and the bitboard, while lastCaptureSquare names f6.
  EXPECT_EQ(g.pos.board[square("f5")], EMPTY);
  EXPECT_EQ(g.pos.board[square("f6")], WHITE_PAWN);
  EXPECT_EQ(g.pos.black.pawnCount, 7);
  EXPECT_EQ(g.pos.black.pawns & SetMask[square("f5")], 0u);
  EXPECT_EQ(g.pos.lastCaptureSquare, square("f6"));
  EXPECT_EQ(g.pos.rule50, 0);
  g.take_back();
  expect_same_position(g.pos, at_ep);
}

TEST(BitboardPosition, CastlingAndRookCaptures) {
  const char* fen = "r3k2r/8/8/8/8/8/6B1/R3K2R w KQkq - 0 1";
  Game g(fen);
  g.play("e1g1");
  EXPECT_EQ(g.pos.board[F1], WHITE_ROOK);
  EXPECT_EQ(g.pos.board[H1], EMPTY);
  EXPECT_EQ(g.pos.white.rooks, SetMask[A1] | SetMask[F1]);
  EXPECT_EQ(g.pos.white.kingSquare, G1);
  // Only the king's counter goes up. The rook's home square h1 keeps 0, but with E1 at 1 neither
  // white right is left.
  EXPECT_EQ(g.pos.castleCounter[E1], 1);
  EXPECT_EQ(g.pos.castleCounter[H1], 0);
  g.play("h8h7");
  EXPECT_EQ(g.pos.castleCounter[H8], 1);
  g.play("g2a8");  // the bishop takes the a8 rook: black loses the long castling for good
  EXPECT_EQ(g.pos.castleCounter[A8], 1);
  EXPECT_EQ(g.pos.black.rookCount, 1);
  // Three moves were played, so three are taken back, last one first; comparing with a fresh read
  // of the FEN then covers the counters too.
  g.take_back();
  g.take_back();
  g.take_back();
  expect_same_position(g.pos, position_from(fen));
}

TEST(BitboardPosition, PromotionWithCapture) {
  Game g("1n2k3/P7/8/8/8/8/8/4K3 w - - 3 1");
  const Position before = g.pos;
  g.play("a7b8q");
  EXPECT_EQ(g.pos.board[square("b8")], WHITE_QUEEN);
  EXPECT_EQ(g.pos.white.pawnCount, 0);
  EXPECT_EQ(g.pos.white.queenCount, 1);
  EXPECT_EQ(g.pos.white.officerCount, 1);
  EXPECT_EQ(g.pos.black.knightCount, 0);
  EXPECT_EQ(g.pos.black.officerCount, 0);
  // ZobristCount leaves out the kings, unlike ZobristPiece: 0 is the white pawn, 4 the white queen
  // and 6 the black knight. The second index is the number of such pieces before one is added, so
  // a count going from 1 to 0 or from 0 to 1 toggles entry 0.
  EXPECT_EQ(g.pos.materialKey, before.materialKey ^ ZobristCount[0][0] ^ ZobristCount[4][0] ^ ZobristCount[6][0]);
  EXPECT_EQ(g.pos.lastCaptureSquare, square("b8"));
  Position rebuilt = g.pos;
  recompute_position(rebuilt);
  EXPECT_EQ(rebuilt.key, g.pos.key);
  EXPECT_EQ(rebuilt.pawnKey, g.pos.pawnKey);
  EXPECT_EQ(rebuilt.materialKey, g.pos.materialKey);
}

// Over thousands of random-game positions: every pseudo-legal move made and unmade gives
// back the whole position, and after every move the incremental keys, counts and
// bitboards equal a rebuild (the key up to the en-passant keys that make-move added).
TEST(BitboardPosition, MakeUnmakeAndRebuildOverRandomGames) {
  int checked = 0;
  random_games(12345, 60, 120, [&](Position& pos) {
    const Position saved = pos;
    // recompute_position works in place, so the rebuild runs on a copy and leaves the position
    // under test alone.
    Position saved_rebuilt = pos;
    recompute_position(saved_rebuilt);
    const Key drift = saved.key ^ saved_rebuilt.key;  // en-passant keys added since the FEN
    Move moves[MAX_MOVES];
    // The moves are pseudo-legal and not filtered, so make and unmake must also hold for moves
    // that leave the mover's own king in check.
    const int n = with_colour(pos.sideToMove, [&]<int Us> { return gen_all<Us>(pos, moves); });
    for (int i = 0; i < n; ++i) {
      UndoRecord undo;
      make(pos, undo, moves[i]);
      EXPECT_EQ(pos.rule50, moving_type(moves[i]) == PAWN || is_capture(moves[i]) ? 0 : saved.rule50 + 1);
      Position rebuilt = pos;
      recompute_position(rebuilt);
      const Key added = pos.epSquare != NO_SQUARE ? ZobristEnPassant[pos.epSquare] : 0;
      // If f7f5 allows a capture on f6, the incremental key carries the f6 term on top of the
      // older drift, and the rebuilt key carries neither. XOR of the two keys must therefore give
      // drift ^ added exactly.
      ASSERT_EQ(pos.key ^ rebuilt.key, drift ^ added) << move_text(moves[i]);
      ASSERT_EQ(pos.pawnKey, rebuilt.pawnKey);
      ASSERT_EQ(pos.materialKey, rebuilt.materialKey);
      expect_same_side(pos.white, rebuilt.white, "white");
      expect_same_side(pos.black, rebuilt.black, "black");
      // The history stores the full key of the position before the move, at the index that was ply
      // then.
      EXPECT_EQ(pos.keyHistory[pos.ply - 1], full_key(saved));
      unmake(pos, undo, moves[i]);
      expect_same_position(pos, saved);
      // The fatal checks inside expect_same_position return only from that helper, so this test is
      // what ends the callback after one of them fails.
      if (::testing::Test::HasFatalFailure()) return;
      ++checked;
    }
  });
  // Guards against an empty pass: if the games yielded few or no positions, the checks in the
  // callback would hardly run.
  EXPECT_GT(checked, 100000);
}

TEST(BitboardPosition, NullMoveAndHistory) {
  Position pos = position_from("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  UndoRecord undo;
  const Move e4 = quenfel::text_to_move(pos, "e2e4");
  make_move<WHITE>(pos, undo, e4);
  ASSERT_EQ(pos.epSquare, square("e3"));
  // Planted by hand, because e2e4 captures nothing and the null move must be seen to clear the
  // field.
  pos.lastCaptureSquare = square("d4");
  const Position before = pos;
  NullUndo nu;
  make_null_move<BLACK>(pos, nu);
  EXPECT_EQ(pos.epSquare, NO_SQUARE);
  EXPECT_EQ(pos.lastCaptureSquare, NO_SQUARE);
  // The clock was 0 after the pawn move and a null move does not count it up, whereas move 0 in
  // MoveZeroPassesTheTurn takes it from 7 to 8.
  EXPECT_EQ(pos.rule50, 0);
  EXPECT_EQ(pos.sideToMove, WHITE);
  // As with a real move, the e3 term stays in `key` when the square lapses; only the side term is
  // toggled.
  EXPECT_EQ(pos.key, before.key ^ ZobristSide);
  EXPECT_EQ(pos.keyHistory[before.ply], full_key(before));
  EXPECT_EQ(pos.ply, before.ply + 1);
  unmake_null_move<BLACK>(pos, nu);
  expect_same_position(pos, before);

  for (int i = 0; i < 10; ++i) pos.keyHistory[i] = Key(i + 100);
  pos.ply = 10;
  // Trimming keeps the newest entries and moves them to the front: of 100 to 109 the last four,
  // 106 to 109, land at 0 to 3. A history already within the limit is left as it is.
  trim_history(pos, 4);
  EXPECT_EQ(pos.ply, 4);
  EXPECT_EQ(pos.keyHistory[0], Key(106));
  EXPECT_EQ(pos.keyHistory[3], Key(109));
  trim_history(pos, 8);
  EXPECT_EQ(pos.ply, 4);
}

// Move 0 passes the turn. Its squares are a1: the rook there, the king squares and the
// bitboards must stay as they are, and unmake gives back the whole position.
TEST(BitboardPosition, MoveZeroPassesTheTurn) {
  // The first three positions have a white rook on a1 and the last a white king, so lifting and
  // replacing a piece there would show in the rook bitboard or the king square. The en-passant
  // fields make sure that a pass clears the square for either side.
  for (const char* fen : {START_FEN, "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
                          "rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR b KQkq f3 0 1",
                          "4k3/8/8/8/8/8/1r6/K7 b - - 0 1"}) {
    const Position fresh = position_from(fen);
    Position played = fresh;  // one real move, so that the history has an entry to keep
    Move moves[MAX_MOVES];
    // moves[0] is uninitialised when there is no legal move, so the count must be checked before
    // it is used.
    ASSERT_GT(legal(played, moves), 0);
    UndoRecord u0;
    make(played, u0, moves[0]);
    for (Position start : {fresh, played}) {
      // Values other than the defaults, so that the count up to 8 and the cleared capture square
      // can be seen.
      start.rule50 = 7;
      start.lastCaptureSquare = square("d4");
      recompute_position(start);  // a key without en-passant terms, as a rebuild gives it
      const Position before = start;
      Position& p = start;
      UndoRecord u;
      make(p, u, NO_MOVE);
      EXPECT_EQ(p.sideToMove, opposite(before.sideToMove)) << fen;
      EXPECT_EQ(p.ply, before.ply + 1);
      EXPECT_EQ(p.keyHistory[before.ply], full_key(before));
      EXPECT_EQ(p.rule50, 8);
      EXPECT_EQ(p.epSquare, NO_SQUARE);
      EXPECT_EQ(p.lastCaptureSquare, NO_SQUARE);
      for (int s = 0; s < 64; ++s) {
        ASSERT_EQ(p.board[s], before.board[s]) << fen << " board " << s;
        ASSERT_EQ(p.castleCounter[s], before.castleCounter[s]) << fen << " castleCounter " << s;
      }
      expect_same_side(p.white, before.white, "white");
      expect_same_side(p.black, before.black, "black");
      Position rebuilt = p;
      recompute_position(rebuilt);
      // Exact equality is possible because the key started without en-passant terms and passing
      // adds none.
      EXPECT_EQ(p.key, rebuilt.key) << fen;
      EXPECT_EQ(p.pawnKey, rebuilt.pawnKey);
      EXPECT_EQ(p.materialKey, rebuilt.materialKey);
      unmake(p, u, NO_MOVE);
      expect_same_position(p, before);
    }
  }
}

TEST(BitboardPosition, SmallHelpers) {
  Position pos = position_from(START_FEN);
  // The index is piece * 64 + target square: the white knight to f3 gives 64 + 21 = 85, the black
  // pawn to e5 gives 6 * 64 + 36 = 420.
  EXPECT_EQ(history_index(pos, quenfel::text_to_move(pos, "g1f3")), 1 * 64 + square("f3"));
  Position black = position_from("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(history_index(black, quenfel::text_to_move(black, "e7e5")), 6 * 64 + square("e5"));
  EXPECT_EQ(relative_rank<WHITE>(square("e2")), 1);
  EXPECT_EQ(relative_rank<BLACK>(square("e2")), 6);
  // The origin takes the place of the piece here: g1 to f3 gives 6 * 64 + 21 = 405.
  EXPECT_EQ(preorder_key(make_move_word(square("g1"), square("f3"), KNIGHT, 0, 0)),
            static_cast<std::uint32_t>(square("g1") * 64 + square("f3")));
  // The move word names the piece type without its colour, so both sides use KING, and the last
  // argument marks castling.
  EXPECT_EQ(WHITE_CASTLE_SHORT, make_move_word(E1, G1, KING, 0, 0, true));
  EXPECT_EQ(BLACK_CASTLE_LONG, make_move_word(E8, C8, KING, 0, 0, true));
  const Move promo = make_move_word(square("b7"), square("a8"), PAWN, BLACK_ROOK, KNIGHT);
  EXPECT_EQ(from_sq(promo), square("b7"));
  EXPECT_EQ(to_sq(promo), square("a8"));
  EXPECT_EQ(captured_code(promo), BLACK_ROOK);
  EXPECT_EQ(promotion_type(promo), KNIGHT);
  EXPECT_TRUE(is_tactical(promo));
  EXPECT_TRUE(is_unusual(promo));
  EXPECT_FALSE(is_special(promo));
  // Even with a capture and a promotion set, the word stays within its low 24 bits.
  EXPECT_LT(raw(promo), 1u << 24);
}

}  // namespace bitboard_position_test
}  // namespace quenfel::bitboard::test
