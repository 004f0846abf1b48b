/*
 * Fills the Zobrist tables and sets up positions from scratch, while make_move and unmake_move
 * update the same fields step by step. The board array is the source: recompute_position derives
 * both side blocks and the three keys from it, so the tables must be drawn first. The keys it
 * builds have to match what make_move would reach incrementally.
 */
#include "bitboard/board/position.h"

#include <cstddef>
#include <initializer_list>

#include "core/random.h"
#include "eval/tables.h"

namespace quenfel::bitboard {

using keys::count_kind, keys::piece_kind;

Key ZobristPiece[12][64];
Key ZobristEnPassant[64];
Key ZobristSide;
Key ZobristCount[10][16];

// The seed is fixed, so the loop order decides which number each entry gets; reordering the draws
// changes every key built from them.
void init_zobrist() {
  CrtRandom rng(1);
  for (int sq = 0; sq < 64; ++sq) {
    for (int kind = 0; kind < 12; ++kind) ZobristPiece[kind][sq] = rng.random64();
    ZobristEnPassant[sq] = rng.random64();
  }
  ZobristSide = rng.random64();
  for (int k = 0; k < 16; ++k)
    for (int kind = 0; kind < 10; ++kind) ZobristCount[kind][k] = rng.random64();
}

void recompute_position(Position& pos) {
  pos.pawnKey = pos.key = pos.materialKey = 0;
  for (SideBlock* sb : {&pos.white, &pos.black}) {
    *sb = SideBlock{};
    // Zero would mean a1, so a missing king needs its own value.
    sb->kingSquare = NO_SQUARE;
  }
  for (int sq = 0; sq < 64; ++sq) {
    const int code = pos.board[sq];
    const int type = code & 7;
    // Skips empty squares and codes with neither or both colour bits.
    if (type < PAWN || type > KING || (code & 24) == 0 || (code & 24) == 24) continue;
    SideBlock& sb = (code & WHITE) ? pos.white : pos.black;
    sb.all |= SetMask[sq];
    if (type == KING) {
      pos.key ^= ZobristPiece[piece_kind(code)][sq];
      sb.kingSquare = sq;
      continue;
    }
    int& count = count_of(sb, type);
    // The index is the count before this piece: three knights mix in entries 0, 1 and 2, and
    // capturing one makes make_move take entry 2 out again. The test keeps the index inside the 16
    // entries.
    if (count < 16) pos.materialKey ^= ZobristCount[count_kind(code)][count];
    ++count;
    pieces_of(sb, type) |= SetMask[sq];
    // Pawns go into pawnKey alone; make_move joins both keys for the history.
    if (type == PAWN) {
      pos.pawnKey ^= ZobristPiece[piece_kind(code)][sq];
    } else {
      pos.key ^= ZobristPiece[piece_kind(code)][sq];
      ++sb.officerCount;
    }
  }
  // The side key is present when White is to move, and each move toggles it.
  if (pos.sideToMove == WHITE) pos.key ^= ZobristSide;
}

void set_start_position(Position& pos) {
  static constexpr int back_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  for (int sq = 0; sq < 64; ++sq) {
    pos.board[sq] = EMPTY;
    pos.castleCounter[sq] = 0;
  }
  for (int f = 0; f < 8; ++f) {
    pos.board[f] = WHITE | back_rank[f];
    pos.board[8 + f] = WHITE_PAWN;
    pos.board[48 + f] = BLACK_PAWN;
    pos.board[56 + f] = BLACK | back_rank[f];
  }
  position_parts::set_start_state(pos, NO_SQUARE, STANDARD_CASTLE_HOME);
  // Comes last because it reads the finished board and sideToMove.
  recompute_position(pos);
}

void set_standard_castle_homes(Position& pos) { position_parts::set_castle_homes(pos, STANDARD_CASTLE_HOME); }

void clear_board(Position& pos) {
  for (int sq = 0; sq < 64; ++sq) {
    pos.board[sq] = EMPTY;
    // A nonzero counter means the right is gone; make_move raises it when a king or rook leaves.
    pos.castleCounter[sq] = 1;
  }
}


template <int Us> void make_null_move(Position& pos, NullUndo& undo) {
  position_parts::make_null<Us>(pos, undo, ZobristSide, NO_SQUARE);
}
template <int Us> void unmake_null_move(Position& pos, const NullUndo& undo) { position_parts::unmake_null<Us>(pos, undo); }

// The bodies are visible only here, so both colours are instantiated for other callers.
template void make_null_move<WHITE>(Position&, NullUndo&);
template void make_null_move<BLACK>(Position&, NullUndo&);
template void unmake_null_move<WHITE>(Position&, const NullUndo&);
template void unmake_null_move<BLACK>(Position&, const NullUndo&);

// The piece on the origin (0 for an empty square) and the destination. Move 0 names a1 as
// both squares; it gets entry 0 whatever stands on a1, as on the mailbox board, where its
// origin is off the board.
int history_index(const Position& pos, Move m) {
  if (m == Move{}) return 0;
  // Must run before the move is made, since make_move empties the origin.
  return eval::HistoryPiece[pos.board[from_sq(m)]] * 64 + to_sq(m);
}

}  // namespace quenfel::bitboard
