// The attacker test through the approach tables against the attack-set definition: a piece
// counts when a square it attacks (sliders up to and including the first occupied square)
// is next to the enemy king.
#include "common/random_games.h"
#include "mailbox/board/geometry.h"
#include "eval_util.h"

using namespace eval_test;

namespace mailbox_king_attack_test {

// The king's own square does not count as next to itself. The difference can be negative, so
// KingDistance has to accept offsets on both sides of zero.
bool next_to(int sq, int king) { return sq != king && KingDistance[sq - king] == 1; }

// Walks the real attack squares on the board, without the approach tables, so that both answers
// come from separate logic. Only knights, bishops, rooks and queens may be passed: any other type
// would be treated as a slider with the first four queen directions.
bool reference(const Position& pos, int piece, int king) {
  const int type = piece_type_of(pos.board[piece]);
  if (type == KNIGHT) {
    for (int d : KnightDeltas)
      if (pos.board[piece + d] != OFFBOARD && next_to(piece + d, king)) return true;
    return false;
  }
  const int* deltas = type == BISHOP ? BishopDeltas : type == ROOK ? RookDeltas : QueenDeltas;
  const int count = type == QUEEN ? 8 : 4;
  for (int i = 0; i < count; ++i) {
    for (int u = piece + deltas[i]; pos.board[u] != OFFBOARD; u += deltas[i]) {
      // The adjacency test comes before the occupancy test, so an occupied square still counts as
      // attacked, whichever side holds it. With the two swapped, a rook whose first blocker stands
      // beside the king would be missed.
      if (next_to(u, king)) return true;
      if (pos.board[u] != EMPTY) break;
    }
  }
  return false;
}

bool approach(const Position& pos, int piece, int king) {
  switch (piece_type_of(pos.board[piece])) {
    case KNIGHT: return knight_near_king(piece, king);
    case BISHOP: return bishop_near_king(pos.board, piece, king);
    case ROOK: return rook_near_king(pos.board, piece, king);
    default: return queen_near_king(pos.board, piece, king);
  }
}


TEST(KingAttackers, ApproachTablesMatchAttackSets) {
  quenfel::testing::init_boards();
  int tested = 0;
  quenfel::testing::RandomGames games(99, 150, 160);
  games.run([&](Position& pos, const quenfel::testing::GameStep&) {
    for (const SideBlock* own : {&pos.white, &pos.black}) {
      const int king = (own == &pos.white ? pos.black : pos.white).kingSquare;
      const int* lists[4] = {own->knightList, own->bishopList, own->rookList, own->queenList};
      const int counts[4] = {own->knightCount, own->bishopCount, own->rookCount, own->queenCount};
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < counts[k]; ++i) {
          ++tested;
          // ASSERT_EQ leaves only this callback on a mismatch, not the whole test.
          ASSERT_EQ(approach(pos, lists[k][i], king), reference(pos, lists[k][i], king))
              << "piece on " << lists[k][i] << " king on " << king;
        }
    }
  });
  // A floor on the comparisons, so the test cannot pass on games that hardly produced any pieces
  // to check.
  EXPECT_GT(tested, 50000);
}

}  // namespace mailbox_king_attack_test
