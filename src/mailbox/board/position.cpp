/*
 * Draws the Zobrist keys, sets up positions and rebuilds everything derived from the board.
 * init_zobrist must run before any position is set up, as recompute_position reads its tables, and
 * init_board_tables too, for RankBit. Setup code fills the board and state first and calls
 * recompute_position last; from then on make_move updates the same lists, counts and keys in
 * place, so both must follow the same key rules.
 */
#include "mailbox/board/position.h"

#include <cstring>
#include <initializer_list>

#include "core/random.h"
#include "eval/tables.h"

namespace quenfel::mailbox {

using keys::count_kind, keys::piece_kind;

Key ZobristPiece[12][256];
Key ZobristEnPassant[256];
Key ZobristSide;
Key ZobristCount[10][16];

void init_zobrist() {
  // The order of the draws decides which entry gets which number, so reordering these loops
  // changes every key.
  CrtRandom rng(1);
  for (int sq = 0; sq < 256; ++sq) {
    for (int kind = 0; kind < 12; ++kind) ZobristPiece[kind][sq] = rng.random64();
    ZobristEnPassant[sq] = rng.random64();
  }
  // Square 0 is a border cell and never an en-passant square, so its entry is free to serve as the
  // side key.
  ZobristSide = ZobristEnPassant[0];
  for (int k = 0; k < 16; ++k)
    for (int kind = 0; kind < 10; ++kind) ZobristCount[kind][k] = rng.random64();
}

void set_start_position(Position& pos) {
  for (int s = 0; s < 256; ++s) {
    pos.board[s] = on_board(s) ? EMPTY : OFFBOARD;
    pos.castleCounter[s] = 0;
    pos.listIndex[s] = 0;
  }
  static constexpr int back[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP, WHITE_QUEEN,
                                  WHITE_KING, WHITE_BISHOP, WHITE_KNIGHT, WHITE_ROOK};
  for (int f = 0; f < 8; ++f) {
    pos.board[A1 + f] = back[f];
    pos.board[A2 + f] = WHITE_PAWN;
    pos.board[A7 + f] = BLACK_PAWN;
    // Flipping both colour bits turns a white code into the black one of the same type.
    pos.board[A8 + f] = back[f] ^ WHITE ^ BLACK;
  }
  position_parts::set_start_state(pos, NO_SQUARE, STANDARD_CASTLE_HOME);
  recompute_position(pos);
}

void set_standard_castle_homes(Position& pos) { position_parts::set_castle_homes(pos, STANDARD_CASTLE_HOME); }

void clear_board(Position& pos) {
  for (int s = 0; s < 256; ++s) {
    pos.board[s] = on_board(s) ? EMPTY : OFFBOARD;
    // A nonzero counter marks a home as already left; the start position begins with 0 instead.
    pos.castleCounter[s] = 1;
    pos.listIndex[s] = 0;
  }
}

// Reads only the board and sideToMove, and leaves castling counters, rule50 and history alone.
void recompute_position(Position& pos) {
  pos.pawnKey = pos.key = pos.materialKey = 0;
  for (SideBlock* sb : {&pos.white, &pos.black}) {
    sb->officerCount = sb->pawnCount = sb->knightCount = sb->bishopCount = sb->rookCount =
        sb->queenCount = 0;
    sb->kingSquare = NO_SQUARE;
    std::memset(sb->pawnRankBits, 0, sizeof sb->pawnRankBits);
    std::memset(sb->pawnAttackCount, 0, sizeof sb->pawnAttackCount);
  }
  for (int sq = 0; sq < 256; ++sq) {
    const int code = pos.board[sq];
    if (code == EMPTY || code == OFFBOARD || !on_board(sq)) continue;
    SideBlock& sb = (code & WHITE) ? pos.white : pos.black;
    const int type = code & 7;
    if (type == PAWN) {
      pos.pawnKey ^= ZobristPiece[piece_kind(code)][sq];
      // The count before the append picks the entry, as in make_move: three knights fold in
      // entries 0, 1 and 2.
      pos.materialKey ^= ZobristCount[count_kind(code)][sb.pawnCount];
      list_append(pos, sb.pawnCount, sb.pawnList, sq);
      sb.pawnRankBits[sq & 15] += RankBit[sq];
      if (code & WHITE) {
        ++sb.pawnAttackCount[sq + 15];
        ++sb.pawnAttackCount[sq + 17];
      } else {
        ++sb.pawnAttackCount[sq - 17];
        ++sb.pawnAttackCount[sq - 15];
      }
    } else if (type == KING) {
      pos.key ^= ZobristPiece[piece_kind(code)][sq];
      sb.kingSquare = sq;
    } else {
      pos.key ^= ZobristPiece[piece_kind(code)][sq];
      int& count = count_of(sb, type);
      pos.materialKey ^= ZobristCount[count_kind(code)][count];
      list_append(pos, count, list_of(sb, type), sq);
      ++sb.officerCount;
    }
  }
  // The side key is present when White is to move; make_move toggles it on each turn.
  if (pos.sideToMove == WHITE) pos.key ^= ZobristSide;
}

template <int Us> void make_null_move(Position& pos, NullUndo& undo) {
  position_parts::make_null<Us>(pos, undo, ZobristSide, NO_SQUARE);
}
template <int Us> void unmake_null_move(Position& pos, const NullUndo& undo) { position_parts::unmake_null<Us>(pos, undo); }

template void make_null_move<WHITE>(Position&, NullUndo&);
template void make_null_move<BLACK>(Position&, NullUndo&);
template void unmake_null_move<WHITE>(Position&, const NullUndo&);
template void unmake_null_move<BLACK>(Position&, const NullUndo&);

// The piece on the origin (0 for anything else, so move 0, whose origin is off the board,
// lands on entry 0) and the destination in a1 = 0 .. h8 = 63 numbering.
int history_index(const Position& pos, Move m) {
  // Has to be called before the move is made, while the piece still stands on its origin.
  return eval::HistoryPiece[pos.board[from_sq(m)]] * 64 + Square64[to_sq(m)];
}

}  // namespace quenfel::mailbox
