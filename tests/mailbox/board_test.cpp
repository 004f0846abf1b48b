/*
 * Checks the mailbox board by comparing positions that were updated move by move with positions
 * rebuilt from scratch, saved beforehand or worked out by hand. The lookup tables are filled once
 * before the first test, since the square arithmetic, keys and moves below rest on them. Most
 * position tests set up a board, play a move with an undo record, inspect the lists, counters and
 * keys, and then either compare with recompute_position on a copy or take the move back with the
 * same record. The notation tests cover the text side: placements and fields read in, and moves
 * read and written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "mailbox/board/geometry.h"
#include "mailbox/board/position.h"
#include "common/boards.h"
#include "common/notation_cases.h"
#include "mailbox/movegen/movegen.h"
#include "shell/move_text.h"

using namespace quenfel;
using namespace quenfel::mailbox;

namespace mailbox_board_test {

// GoogleTest calls SetUp once, after main starts running the tests and before the first of them,
// so no test has to fill the tables itself.
struct Tables : ::testing::Environment {
  void SetUp() override { quenfel::testing::init_boards(); }
};
// The variable exists for its initialiser, which registers the environment during static
// initialisation, before the tests are run. GoogleTest takes ownership of the object and deletes
// it, so it must not be deleted here.
const auto* const tables_env = ::testing::AddGlobalTestEnvironment(new Tables);

// Turns a name such as "e3" into file 4 and rank 2, which make_square maps to cell 104; e6 gives
// 152, so one rank is 16 cells. Nothing is checked, so pass a letter a to h followed by a digit 1
// to 8.
int sq(const char* name) { return make_square(name[0] - 'a', name[1] - '1'); }

// Leaves the captured piece, promotion and en-passant arguments at their defaults, so it fits only
// plain moves.
Move quiet(const char* f, const char* t, int type) { return make_move_word(sq(f), sq(t), type); }

// Hands back the reader's verdict. Tests that need the position wrap the call in ASSERT_TRUE, so
// that a mistyped string ends the test before moves are played on a half-read board.
bool fen(Position& pos, const char* placement, const char* side, const char* castling, const char* ep) {
  return read_fen(pos, placement, side, castling, ep);
}


// The index is the from square minus the to square, and the step leads from one to the other. A
// piece one rank above its target has difference 16 and step -16. That is also why a white pawn,
// which captures upwards, reaches at -15 and -17. Zero means no line joins the squares: 33 is a
// knight's jump, so QueenStep has nothing while AnyStep still gives -33.
TEST(Geometry, DifferenceTables) {
  EXPECT_EQ(QueenStep[16], -16);
  EXPECT_EQ(QueenStep[-1], 1);
  EXPECT_EQ(QueenStep[15], -15);
  EXPECT_EQ(QueenStep[33], 0);
  EXPECT_EQ(AnyStep[33], -33);
  EXPECT_EQ(RookStep[17], 0);
  EXPECT_EQ(BishopStep[-16], 0);
  EXPECT_EQ(KingDistance[119], 7);
  EXPECT_EQ(FileDistance[119], 7);
  EXPECT_EQ(RankDistance[119], 7);
  // 119 is 7 * 16 + 7, the difference between h8 and a1, so the loop covers every difference two
  // board squares can have. Negative indices are valid in these tables.
  for (int d = -119; d <= 119; ++d) {
    EXPECT_EQ(PieceReach(WHITE_PAWN, d), d == -15 || d == -17) << d;
    EXPECT_EQ(PieceReach(BLACK_PAWN, d), d == 15 || d == 17) << d;
    EXPECT_EQ(PieceReach(PAWN, d), 0);
    EXPECT_EQ(PieceReach(KNIGHT, d), PieceReach(BLACK_KNIGHT, d));
    EXPECT_EQ(PieceReach(QUEEN, d), PieceReach(WHITE_QUEEN, d));
  }
}

// RankBit counts from bit 4, as the board's first rank lies four rows inside the array: rank 1 is
// 1 << 4 = 16 and rank 8 is 1 << 11 = 2048. The promotion table holds 0 for the two outer-rank
// squares tried here, while a c2 pawn maps to c8. The cell left of a1 is border, so OnBoard is 0
// there.
TEST(Geometry, SquareTables) {
  EXPECT_EQ(Square64[A1], 0);
  EXPECT_EQ(Square64[H8], 63);
  EXPECT_EQ(SquareColour[A1], 1);
  EXPECT_EQ(SquareColour[H1], 0);
  EXPECT_EQ(RankBit[A1], 16);
  EXPECT_EQ(RankBit[H8], 2048);
  EXPECT_EQ(PromotionSquareWhite[A1], 0);
  EXPECT_EQ(PromotionSquareWhite[H8], 0);
  EXPECT_EQ(PromotionSquareWhite[sq("c2")], sq("c8"));
  EXPECT_EQ(PromotionSquareBlack[sq("c7")], sq("c1"));
  EXPECT_EQ(OnBoard[A1 - 1], 0);
  EXPECT_EQ(OnBoard[H8], 1);
}

// An entry names the square where a slider first stands next to the king: from e4 the bishop
// passes d5 and c6 and touches a king on a8 from b7. A 0 in the second queen table means that
// there is no second such square to offer.
TEST(Geometry, ApproachTables) {
  EXPECT_EQ(BishopKingApproach[sq("e4")][sq("a8")], sq("b7"));
  EXPECT_EQ(QueenKingApproach[A1][sq("c3")], sq("b2"));
  EXPECT_EQ(QueenKingApproach2[A1][sq("c3")], 0);
  // A rook on a1 reaches the king's neighbourhood on b3 first at a2, walking up the file.
  EXPECT_EQ(RookKingApproach[A1][sq("b3")], sq("a2"));
  EXPECT_NE(KnightKingApproach[sq("g1")][sq("g4")], 0);
}

TEST(Position, StartPosition) {
  Position pos;
  set_start_position(pos);
  // The officer count of 7 leaves out the king: one queen and two each of rooks, bishops and
  // knights.
  EXPECT_EQ(pos.white.pawnCount, 8);
  EXPECT_EQ(pos.black.pawnCount, 8);
  EXPECT_EQ(pos.white.officerCount, 7);
  EXPECT_EQ(pos.black.officerCount, 7);
  EXPECT_EQ(pos.white.kingSquare, 72);
  EXPECT_EQ(pos.black.kingSquare, 184);
  // Files are indexed 4 to 11, matching the column inside the bordered array. Each entry is a set
  // of rank bits, so a pawn on rank 2 gives 1 << 5 = 32 and one on rank 7 gives 1 << 10 = 1024.
  for (int f = 4; f <= 11; ++f) {
    EXPECT_EQ(pos.white.pawnRankBits[f], 32);
    EXPECT_EQ(pos.black.pawnRankBits[f], 1024);
  }
  // Edge squares are covered by one pawn, a3 by b2 alone, while b3 to g3 each have two attackers.
  EXPECT_EQ(pos.white.pawnAttackCount[sq("a3")], 1);
  EXPECT_EQ(pos.white.pawnAttackCount[sq("h3")], 1);
  for (const char* s : {"b3", "c3", "d3", "e3", "f3", "g3"}) EXPECT_EQ(pos.white.pawnAttackCount[sq(s)], 2);
  EXPECT_EQ(pos.white.rookList[0], A1);  // lists in ascending square order
  EXPECT_EQ(pos.white.rookList[1], H1);
}

// Calling init_zobrist again must restart its generator, otherwise keys computed earlier would no
// longer match. Entry 0 of the en-passant table is the side key, so xoring it in for "no square"
// would flip the side to move in the key.
TEST(Position, ZobristIsReproducible) {
  const Key first = ZobristPiece[3][100];
  const Key count = ZobristCount[7][9];
  init_zobrist();
  EXPECT_EQ(ZobristPiece[3][100], first);
  EXPECT_EQ(ZobristCount[7][9], count);
  EXPECT_EQ(ZobristSide, ZobristEnPassant[0]);
  // The first key is the first sixteen draws of the generator seeded with 1.
  EXPECT_NE(ZobristPiece[0][0], 0u);
}

// A pawn move changes key only through the side and en-passant terms; the pawn's own squares are
// not part of it. After e2e4 one xor with ZobristSide therefore gives the starting key again. The
// e-pawn must reach e5 before f7f5, so that a white pawn can really take on f6 and the square gets
// set.
TEST(Position, SideKeyAndEnPassantKey) {
  Position pos;
  set_start_position(pos);
  UndoRecord u1, u2, u3, u4, u5;
  const Key start = pos.key;
  make_move<WHITE>(pos, u1, make_move_word(sq("e2"), sq("e4"), PAWN));
  EXPECT_EQ(pos.epSquare, 0);  // no black pawn can take on e3
  EXPECT_EQ(pos.key ^ ZobristSide, start);
  make_move<BLACK>(pos, u2, make_move_word(sq("d7"), sq("d5"), PAWN));
  make_move<WHITE>(pos, u3, make_move_word(sq("e4"), sq("e5"), PAWN));
  const Key before = pos.key;
  make_move<BLACK>(pos, u4, make_move_word(sq("f7"), sq("f5"), PAWN));
  EXPECT_EQ(pos.epSquare, sq("f6"));
  EXPECT_EQ(pos.key, before ^ ZobristSide ^ ZobristEnPassant[sq("f6")]);
  // The en-passant key stays in the key after the square lapses.
  make_move<WHITE>(pos, u5, make_move_word(sq("g1"), sq("f3"), KNIGHT));
  EXPECT_EQ(pos.epSquare, 0);
  Position rebuilt = pos;
  recompute_position(rebuilt);
  EXPECT_EQ(pos.key, rebuilt.key ^ ZobristEnPassant[sq("f6")]);
  EXPECT_EQ(pos.pawnKey, rebuilt.pawnKey);
  EXPECT_EQ(pos.materialKey, rebuilt.materialKey);
}

// The captured pawn stands on f5, not on the target square f6, so make_move has to clear a third
// cell and unmake_move has to refill it. The move word carries both the captured pawn and the
// en-passant flag.
TEST(Position, EnPassantCaptureRemovesThePawn) {
  Position pos;
  ASSERT_TRUE(fen(pos, "4k3/8/8/4Pp2/8/8/8/4K3", "w", "-", "f6"));
  const Position saved = pos;
  UndoRecord u;
  const Move ep = make_move_word(sq("e5"), sq("f6"), PAWN, BLACK_PAWN, 0, true);
  make_move<WHITE>(pos, u, ep);
  EXPECT_EQ(pos.board[sq("f5")], EMPTY);
  EXPECT_EQ(pos.board[sq("f6")], WHITE_PAWN);
  EXPECT_EQ(pos.black.pawnCount, 0);
  EXPECT_EQ(pos.lastCaptureSquare, sq("f6"));
  unmake_move<WHITE>(pos, u, ep);
  EXPECT_EQ(std::memcmp(pos.board, saved.board, sizeof pos.board), 0);
  EXPECT_EQ(pos.black.pawnCount, 1);
  EXPECT_EQ(pos.key, saved.key);
}

// The rook keeps its slot in the piece list and only its square changes. Castling raises the
// counter of e1 but not that of h1; this is enough to end both white rights, because each needs a
// zero counter on the king's square as well as on the rook's.
TEST(Position, CastlingMovesTheRookAndCountsTheKing) {
  Position pos;
  ASSERT_TRUE(fen(pos, "r3k2r/8/8/8/8/8/8/R3K2R", "w", "KQkq", "-"));
  const int rook_slot = pos.listIndex[H1];
  UndoRecord u;
  make_move<WHITE>(pos, u, WHITE_CASTLE_SHORT);
  EXPECT_EQ(pos.board[F1], WHITE_ROOK);
  EXPECT_EQ(pos.board[G1], WHITE_KING);
  EXPECT_EQ(pos.board[H1], EMPTY);
  EXPECT_EQ(pos.listIndex[F1], rook_slot);
  EXPECT_EQ(pos.castleCounter[E1], 1);
  EXPECT_EQ(pos.castleCounter[H1], 0);
  EXPECT_EQ(pos.white.kingSquare, G1);
  Position rebuilt = pos;
  recompute_position(rebuilt);
  EXPECT_EQ(pos.key, rebuilt.key);
  unmake_move<WHITE>(pos, u, WHITE_CASTLE_SHORT);
  EXPECT_EQ(pos.board[H1], WHITE_ROOK);
  EXPECT_EQ(pos.castleCounter[E1], 0);
}

// Both ends of the move are counted: a1 because the rook left it, a8 because the black rook there
// is gone. One capture thus ends a right on each side.
TEST(Position, RookCapturedOnItsHomeSquareEndsTheRight) {
  Position pos;
  ASSERT_TRUE(fen(pos, "r3k3/8/8/8/8/8/8/R3K3", "w", "Qq", "-"));
  UndoRecord u;
  make_move<WHITE>(pos, u, make_move_word(A1, A8, ROOK, BLACK_ROOK));
  EXPECT_EQ(pos.castleCounter[A8], 1);
  EXPECT_EQ(pos.castleCounter[A1], 1);
  EXPECT_EQ(pos.black.rookCount, 0);
  EXPECT_EQ(pos.rule50, 0);
}

// The pawn goes, a queen appears and a knight is taken, so three piece counts feed the material
// key in one move. Comparing with a rebuilt copy shows an update that misses any of them.
TEST(Position, PromotionWithCaptureChangesThreeMaterialKinds) {
  Position pos;
  ASSERT_TRUE(fen(pos, "1n2k3/P7/8/8/8/8/8/4K3", "w", "-", "-"));
  const Position saved = pos;
  UndoRecord u;
  const Move m = make_move_word(sq("a7"), sq("b8"), PAWN, BLACK_KNIGHT, QUEEN);
  make_move<WHITE>(pos, u, m);
  EXPECT_EQ(pos.board[sq("b8")], WHITE_QUEEN);
  EXPECT_EQ(pos.white.pawnCount, 0);
  EXPECT_EQ(pos.white.queenCount, 1);
  EXPECT_EQ(pos.black.knightCount, 0);
  Position rebuilt = pos;
  recompute_position(rebuilt);
  EXPECT_EQ(pos.materialKey, rebuilt.materialKey);
  EXPECT_EQ(pos.key, rebuilt.key);
  EXPECT_EQ(pos.pawnKey, rebuilt.pawnKey);
  unmake_move<WHITE>(pos, u, m);
  EXPECT_EQ(std::memcmp(pos.board, saved.board, sizeof pos.board), 0);
  EXPECT_EQ(pos.materialKey, saved.materialKey);
  EXPECT_EQ(pos.white.pawnCount, 1);
  EXPECT_EQ(pos.black.knightCount, 1);
}

TEST(Position, Rule50CountsQuietPieceMoves) {
  Position pos;
  set_start_position(pos);
  UndoRecord u1, u2, u3;
  make_move<WHITE>(pos, u1, quiet("g1", "f3", KNIGHT));
  EXPECT_EQ(pos.rule50, 1);
  make_move<BLACK>(pos, u2, quiet("g8", "f6", KNIGHT));
  EXPECT_EQ(pos.rule50, 2);
  make_move<WHITE>(pos, u3, quiet("e2", "e3", PAWN));
  EXPECT_EQ(pos.rule50, 0);
  EXPECT_EQ(pos.ply, 3);
}

TEST(Position, NullMoveAndHistoryTrim) {
  Position pos;
  set_start_position(pos);
  const Position saved = pos;
  NullUndo nu;
  make_null_move<WHITE>(pos, nu);
  EXPECT_EQ(pos.sideToMove, BLACK);
  EXPECT_EQ(pos.ply, 1);
  // The history entry at the old ply holds the full key of the position being left, not of the one
  // reached.
  EXPECT_EQ(pos.keyHistory[0], full_key(saved));
  unmake_null_move<WHITE>(pos, nu);
  EXPECT_EQ(pos.key, saved.key);
  EXPECT_EQ(pos.ply, 0);
  // Each entry holds its own index, so the result shows which ones survive. Trimming 10 entries to
  // 4 keeps the newest, 6 to 9, moves them down to 0 to 3 and sets ply to 4.
  for (int i = 0; i < 10; ++i) pos.keyHistory[i] = static_cast<Key>(i);
  pos.ply = 10;
  trim_history(pos, 4);
  EXPECT_EQ(pos.ply, 4);
  EXPECT_EQ(pos.keyHistory[0], 6u);
  EXPECT_EQ(pos.keyHistory[3], 9u);
}

// Move 0 passes the turn and leaves the board, lists and pawn tables alone (its squares are
// border cells); unmake gives back the whole position.
TEST(Position, MoveZeroPassesTheTurn) {
  struct Case { const char* placement; const char* side; const char* castling; const char* ep; };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-"},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR", "w", "KQkq", "f6"},
      {"rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR", "b", "KQkq", "f3"},
      {"1q2k3/8/8/8/8/8/8/Q3K3", "b", "-", "-"},
  };
  // Every field, the key history up to ply.
  auto expect_same = [](const Position& a, const Position& b, const char* where) {
    EXPECT_EQ(std::memcmp(a.board, b.board, sizeof a.board), 0) << where;
    EXPECT_EQ(std::memcmp(a.castleCounter, b.castleCounter, sizeof a.castleCounter), 0) << where;
    EXPECT_EQ(std::memcmp(a.listIndex, b.listIndex, sizeof a.listIndex), 0) << where;
    EXPECT_EQ(a.sideToMove, b.sideToMove) << where;
    EXPECT_EQ(a.epSquare, b.epSquare) << where;
    EXPECT_EQ(a.rule50, b.rule50) << where;
    EXPECT_EQ(a.lastCaptureSquare, b.lastCaptureSquare) << where;
    // This must hold before the next line uses ply as a length; entries beyond ply are leftovers
    // and are not compared. A failed ASSERT leaves only the lambda, so the calling test goes on.
    ASSERT_EQ(a.ply, b.ply) << where;
    EXPECT_EQ(std::memcmp(a.keyHistory, b.keyHistory, sizeof(Key) * a.ply), 0) << where;
    EXPECT_EQ(a.pawnKey, b.pawnKey) << where;
    EXPECT_EQ(a.key, b.key) << where;
    EXPECT_EQ(a.materialKey, b.materialKey) << where;
    EXPECT_EQ(std::memcmp(&a.white, &b.white, sizeof a.white), 0) << where;
    EXPECT_EQ(std::memcmp(&a.black, &b.black, sizeof a.black), 0) << where;
  };
  for (const Case& c : cases) {
    Position pos;
    ASSERT_TRUE(fen(pos, c.placement, c.side, c.castling, c.ep)) << c.placement;
    UndoRecord u0;  // one real move first, so that the history has an entry to keep
    Move moves[MAX_MOVES];
    const int n = with_colour(pos.sideToMove, [&]<int Us> { return legal_moves<Us>(pos, moves); });
    ASSERT_GT(n, 0);
    Position played = pos;
    const bool white = played.sideToMove == WHITE;
    if (white) make_move<WHITE>(played, u0, moves[0]);
    else make_move<BLACK>(played, u0, moves[0]);
    for (Position* start : {&pos, &played}) {
      // Nonzero values make the effects visible: the fifty-move count must go from 7 to 8, the
      // capture square must be cleared, and unmake must bring both back.
      start->rule50 = 7;
      start->lastCaptureSquare = sq("d4");
      // Without this, an en-passant term left in the key by the first move would survive move 0
      // and break the comparison with the rebuilt copy further down.
      recompute_position(*start);  // a key without en-passant terms, as a rebuild gives it
      const Position before = *start;
      Position& p = *start;
      UndoRecord u;
      const int us = p.sideToMove;
      if (us == WHITE) make_move<WHITE>(p, u, NO_MOVE);
      else make_move<BLACK>(p, u, NO_MOVE);
      EXPECT_EQ(p.sideToMove, us ^ (WHITE | BLACK)) << c.placement;
      EXPECT_EQ(p.ply, before.ply + 1);
      EXPECT_EQ(p.keyHistory[before.ply], full_key(before));
      EXPECT_EQ(p.rule50, 8);
      EXPECT_EQ(p.epSquare, 0);
      EXPECT_EQ(p.lastCaptureSquare, 0);
      EXPECT_EQ(std::memcmp(p.board, before.board, sizeof p.board), 0) << c.placement;
      EXPECT_EQ(std::memcmp(p.castleCounter, before.castleCounter, sizeof p.castleCounter), 0);
      EXPECT_EQ(std::memcmp(p.listIndex, before.listIndex, sizeof p.listIndex), 0);
      EXPECT_EQ(std::memcmp(&p.white, &before.white, sizeof p.white), 0);
      EXPECT_EQ(std::memcmp(&p.black, &before.black, sizeof p.black), 0);
      Position rebuilt = p;
      recompute_position(rebuilt);
      EXPECT_EQ(p.key, rebuilt.key) << c.placement;
      EXPECT_EQ(p.pawnKey, rebuilt.pawnKey);
      EXPECT_EQ(p.materialKey, rebuilt.materialKey);
      if (us == WHITE) unmake_move<WHITE>(p, u, NO_MOVE);
      else unmake_move<BLACK>(p, u, NO_MOVE);
      expect_same(p, before, c.placement);
    }
  }
}

// The same Position is read into repeatedly, so each call must overwrite what the last one left.
// With "Kq" the counters of e1, h1 and a8 return to 0, while a1 and h8 stay at 1 for the missing
// rights. The square e6 is stored even on a board with bare kings, and "-" resets it to 0.
TEST(Notation, ReadFenFields) {
  Position pos;
  set_start_position(pos);
  ASSERT_TRUE(fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "b", "-", "-"));
  EXPECT_EQ(pos.castleCounter[E1], 1);
  EXPECT_EQ(pos.castleCounter[H8], 1);
  EXPECT_EQ(pos.sideToMove, BLACK);
  ASSERT_TRUE(fen(pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "Kq", "e3"));
  EXPECT_EQ(pos.sideToMove, WHITE);
  EXPECT_EQ(pos.castleCounter[E1], 0);
  EXPECT_EQ(pos.castleCounter[H1], 0);
  EXPECT_EQ(pos.castleCounter[A1], 1);
  EXPECT_EQ(pos.castleCounter[A8], 0);
  EXPECT_EQ(pos.castleCounter[H8], 1);
  EXPECT_EQ(pos.epSquare, 104);
  ASSERT_TRUE(fen(pos, "8/8/8/8/8/8/8/K6k", "w", "-", "e6"));
  EXPECT_EQ(pos.epSquare, 152);
  ASSERT_TRUE(fen(pos, "8/8/8/8/8/8/8/K6k", "w", "-", "-"));
  EXPECT_EQ(pos.epSquare, 0);
}

TEST(Notation, FenFieldsAsText) {
  for (const auto& c : quenfel::testing::FEN_FIELD_CASES) {
    const std::string where = std::string(c.side) + " " + c.castling + " " + c.en_passant + " " + (c.clock ? c.clock : "(none)");
    Position pos;
    set_start_position(pos);
    fen_fields::FenReport report;
    const bool taken = read_fen(pos, "r3k2r/8/8/8/8/8/8/R3K2R", c.side, c.castling, c.en_passant, c.clock, report);
    EXPECT_EQ(taken, c.rejected == nullptr) << where;
    // A rejected field ends the case here, as the position is not examined after a failed read.
    // Fields that are merely dropped are counted in the report and the read still succeeds.
    if (c.rejected) {
      EXPECT_STREQ(report.rejected, c.rejected) << where;
      continue;
    }
    EXPECT_EQ(report.rejected, nullptr) << where;
    EXPECT_EQ(report.dropped_count, c.dropped) << where;
    for (int i = 0; i < report.dropped_count; ++i) EXPECT_NE(report.dropped[i], nullptr) << where;
    EXPECT_EQ(pos.sideToMove, c.side[0] == 'w' ? WHITE : BLACK) << where;
    // All kings and rooks stand at home in this placement, so the counters alone decide the
    // rights. Each letter needs two zeros, the king's square and that rook's.
    std::string rights;
    if (pos.castleCounter[E1] == 0 && pos.castleCounter[H1] == 0) rights += 'K';
    if (pos.castleCounter[E1] == 0 && pos.castleCounter[A1] == 0) rights += 'Q';
    if (pos.castleCounter[E8] == 0 && pos.castleCounter[H8] == 0) rights += 'k';
    if (pos.castleCounter[E8] == 0 && pos.castleCounter[A8] == 0) rights += 'q';
    EXPECT_EQ(rights, c.rights) << where;
    EXPECT_EQ(pos.epSquare, c.ep[0] == '-' ? 0 : sq(c.ep)) << where;
    EXPECT_EQ(pos.rule50, c.rule50) << where;
    EXPECT_EQ(pos.ply, 0);
  }
  // A bad placement is named before a bad side.
  Position pos;
  fen_fields::FenReport report;
  EXPECT_FALSE(read_fen(pos, "8/8", "x", "-", "-", nullptr, report));
  EXPECT_STREQ(report.rejected, setup_text::PLACEMENT);
}

TEST(Notation, MalformedPlacementsAreReported) {
  Position pos;
  set_start_position(pos);
  // The strings break the shape in different ways: too few or too many ranks, a rank wider than
  // eight, and the digits 0 and 9. "44" is not itself an error; it fails here because nine ranks
  // follow from it, and passes below with eight.
  const char* bad[] = {"8/8/8/8/8/8/8", "8/8/8/8/8/8/8/8/8", "9/8/8/8/8/8/8/8", "ppppppppp/8/8/8/8/8/8/8",
                       "8/8/8/8/8/8/8/K6k1", "44/8/8/8/8/8/8/8/8", "", "//////////////////////////",
                       "08/8/8/8/8/8/8/K6k", "8/8/8/8/8/8/8/K06k", "8/8/8/8/8/8/8/K6k0", "8/8/8/8/8/8/8/K6k9"};
  for (const char* p : bad) EXPECT_FALSE(fen(pos, p, "w", "-", "-")) << p;
  // More pieces of a kind than a list holds: reported, and the lists stay in bounds.
  EXPECT_FALSE(fen(pos, "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/8/8/k6K", "w", "-", "-"));
  // Of the 24 queens on the three full ranks only 16 are entered in the list.
  EXPECT_EQ(pos.white.queenCount, 16);
  EXPECT_TRUE(fen(pos, "4k3/8/8/8/8/8/8/4K3", "w", "-", "-"));
  EXPECT_TRUE(fen(pos, "44/8/8/8/8/8/8/8", "w", "-", "-"));
}

// Only the first four fields of the position text are used. A matched move is written out again
// and must give the input back, or the case's separate spelling where one is set.
TEST(Notation, MoveTextsMatchOnlyTheirOwnMove) {
  for (const auto& c : quenfel::testing::MOVE_TEXT_CASES) {
    std::istringstream in(c.fen);
    std::string f[4];
    for (auto& field : f) in >> field;
    Position pos;
    ASSERT_TRUE(fen(pos, f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str())) << c.fen;
    const Move m = quenfel::text_to_move(pos, c.text);
    EXPECT_EQ(m != NO_MOVE, c.matches) << c.fen << " '" << c.text << "'";
    char own[8];
    move_to_text(own, m);
    if (m != NO_MOVE) {
      EXPECT_STREQ(own, c.written != nullptr ? c.written : c.text);
    }
  }
}

// The capture leaves no trace in the text, while the promotion adds a lower-case letter. A line is
// joined by single spaces with none at the end, and a length of 0 still writes an empty string
// over the old contents of the buffer.
TEST(Notation, MoveText) {
  char buf[8];
  move_to_text(buf, make_move_word(sq("b7"), sq("a8"), PAWN, BLACK_ROOK, KNIGHT));
  EXPECT_STREQ(buf, "b7a8n");
  move_to_text(buf, NO_MOVE);
  EXPECT_STREQ(buf, "0000");
  const Move line[2] = {quiet("e2", "e4", PAWN), quiet("e7", "e5", PAWN)};
  char text[32];
  line_to_text(line, 2, text);
  EXPECT_STREQ(text, "e2e4 e7e5");
  line_to_text(line, 0, text);
  EXPECT_STREQ(text, "");
}

}  // namespace mailbox_board_test
