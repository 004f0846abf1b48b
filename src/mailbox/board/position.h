// The mailbox position: 16x16 board, piece lists, pawn tables, incremental Zobrist keys,
// the packed move word, and make/unmake.
#pragma once
#include <cstdint>

#include "mailbox/board/geometry.h"
#include "core/fen.h"
#include "core/keys.h"
#include "core/move_word.h"
#include "core/position_parts.h"
#include "core/types.h"

namespace quenfel::mailbox {

// The parts both boards' positions share (core/position_parts.h).
using position_parts::CastleHome, position_parts::NullUndo, position_parts::UndoRecord, position_parts::castle_home,
    position_parts::full_key, position_parts::side;

// The move word (core/move_word.h) with squares of 8 bits: to bits 0-7, from 8-15, moving
// type 16-18, captured code 19-23, promotion type 24-26, special bit 27, a Chess960
// castling's rook file + 1 in bits 28-31.
enum class Move : std::uint32_t {};
constexpr Squares board_squares(Move) { return {}; }
using move_word::raw, move_word::to_sq, move_word::from_sq, move_word::moving_type, move_word::captured_code,
    move_word::promotion_type, move_word::is_special, move_word::is_capture, move_word::is_tactical,
    move_word::is_unusual, move_word::castling_rook_from, move_word::castling_rook_to, move_word::castling_rook_file,
    move_word::preorder_key;
constexpr Move NO_MOVE = Move(0);
constexpr std::uint32_t MOVE_SPECIAL = move_word::special_bit<Move>();
constexpr Move make_move_word(int from, int to, int type, int captured = 0, int promotion = 0, bool special = false) {
  return move_word::make<Move>(from, to, type, captured, promotion, special);
}
constexpr Move make_castling_word(int from, int to, int rook, bool chess960) {
  return move_word::make_castling<Move>(from, to, rook, chess960);
}
constexpr Move WHITE_CASTLE_SHORT = Move(0x0806484A);
constexpr Move WHITE_CASTLE_LONG = Move(0x08064846);
constexpr Move BLACK_CASTLE_SHORT = Move(0x0806B8BA);
constexpr Move BLACK_CASTLE_LONG = Move(0x0806B8B6);

struct SideBlock {
  int officerCount;  // knights + bishops + rooks + queens
  int pawnCount;
  int pawnList[16];
  int pawnRankBits[16];  // by file column: bit r set when a pawn stands on rank row r
  int pawnAttackCount[256];
  int knightCount;
  int knightList[16];
  int bishopCount;
  int bishopList[16];
  int rookCount;
  int rookList[16];
  int queenCount;
  int queenList[16];
  int kingSquare;  // NO_SQUARE when the board has no king of this colour
};

struct Position {
  using Move = mailbox::Move;  // the move word of this board

  int board[256];
  int castleCounter[256];
  int listIndex[256];
  int sideToMove;
  int epSquare;  // NO_SQUARE (0) = none
  int rule50;
  // The destination of the last move if it captured or promoted (the recapture extension
  // answers both); NO_SQUARE (0) otherwise.
  int lastCaptureSquare;
  int ply;  // valid entries of keyHistory
  Key keyHistory[MAX_HISTORY];
  Key pawnKey;
  Key key;
  Key materialKey;
  SideBlock white;
  SideBlock black;
  CastleHome castleHome[2];  // White, Black
  int chess960;              // a home above is not a standard one: castling by the Chess960 rules
};

constexpr int NO_SQUARE = Squares::NONE;

// The count and the list of a piece type (PAWN..QUEEN) chosen at run time, and the upkeep of
// a list: listIndex[s] is the entry of the piece on s in its list.
inline int& count_of(SideBlock& sb, int type) {
  switch (type) {
    case PAWN: return sb.pawnCount;
    case KNIGHT: return sb.knightCount;
    case BISHOP: return sb.bishopCount;
    case ROOK: return sb.rookCount;
    default: return sb.queenCount;
  }
}
inline int* list_of(SideBlock& sb, int type) {
  switch (type) {
    case PAWN: return sb.pawnList;
    case KNIGHT: return sb.knightList;
    case BISHOP: return sb.bishopList;
    case ROOK: return sb.rookList;
    default: return sb.queenList;
  }
}

inline void list_append(Position& pos, int& count, int* list, int s) {
  pos.listIndex[s] = count;
  list[count++] = s;
}

// The last entry moves into the freed slot.
inline void list_remove(Position& pos, int& count, int* list, int s) {
  const int last = list[--count];
  const int slot = pos.listIndex[s];
  list[slot] = last;
  pos.listIndex[last] = slot;
}

inline void list_move(Position& pos, int* list, int from, int to) {
  pos.listIndex[to] = pos.listIndex[from];
  list[pos.listIndex[to]] = to;
}


// The homes of standard chess, White's and Black's, and setting them (without Chess960 castling).
inline constexpr CastleHome STANDARD_CASTLE_HOME[2] = {{E1, {H1, A1}, {0, 0}}, {E8, {H8, A8}, {0, 0}}};
void set_standard_castle_homes(Position& pos);

// Zobrist tables, drawn once at start-up.
extern Key ZobristPiece[12][256];  // white P N B R Q K, black P N B R Q K
extern Key ZobristEnPassant[256];
extern Key ZobristSide;
extern Key ZobristCount[10][16];  // white P N B R Q, black P N B R Q
void init_zobrist();

void set_start_position(Position& pos);
void recompute_position(Position& pos);

// The playing squares empty, the border cells OFFBOARD, no castling right and no list
// entry anywhere, for the pieces of a FEN.
void clear_board(Position& pos);
// FEN reading and move text: the rules of core/fen.h and core/notation.h over this board's
// squares.
using notation::line_to_text, notation::move_to_text, notation::read_fen;

// The full key after an ordinary move, where the search prefetches (core/keys.h).
template <int Us> inline Key key_after(const Position& pos, Move m) {
  return keys::after_move<Us>(full_key(pos), ZobristSide, ZobristPiece, m);
}

// Make and unmake of a generated move. NO_MOVE passes the turn: the key history gets the
// position's key, the side to move and its key change, and as after every move rule50 counts
// one more and the en-passant and last-capture squares are cleared; the board stays.
template <int Us> void make_move(Position& pos, UndoRecord& undo, Move m);
template <int Us> void unmake_move(Position& pos, const UndoRecord& undo, Move m);
inline constexpr auto make_white_move = make_move<WHITE>;
inline constexpr auto make_black_move = make_move<BLACK>;

// The null move of the search: passes the turn, appends the key to the history.
template <int Us> void make_null_move(Position& pos, NullUndo& undo);
template <int Us> void unmake_null_move(Position& pos, const NullUndo& undo);

// Keeps at most `keep` of the newest history entries (the older ones can no longer
// take part in a repetition once rule50 is below `keep`); used by long games.
using keys::trim_history;

// Rank of a square counted from Us's side: 0 = own back rank, 7 = promotion rank.
template <int Us> constexpr int relative_rank(int sq) {
  return Us == WHITE ? (sq >> 4) - 4 : 11 - (sq >> 4);
}
// Index into the 12 x 64 history tables: piece on the origin, destination square.
int history_index(const Position& pos, Move m);

}  // namespace quenfel::mailbox
