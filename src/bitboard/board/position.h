// The 64-square position: board, per-colour bitboards and counts, incremental Zobrist keys,
// the packed move word, and make/unmake.
#pragma once
#include <cstdint>

#include "bitboard/board/geometry.h"
#include "core/fen.h"
#include "core/keys.h"
#include "core/move_word.h"
#include "core/position_parts.h"
#include "core/types.h"

namespace quenfel::bitboard {

// The parts both boards' positions share (core/position_parts.h).
using position_parts::CastleHome, position_parts::NullUndo, position_parts::UndoRecord, position_parts::castle_home,
    position_parts::full_key, position_parts::side;

// The move word (core/move_word.h) with squares of 6 bits: to bits 0-5, from 6-11, moving
// type 12-14, captured code 15-19, promotion type 20-22, special bit 23, a Chess960
// castling's rook file + 1 in bits 24-27.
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
constexpr Move WHITE_CASTLE_SHORT = Move(0x806106);
constexpr Move WHITE_CASTLE_LONG = Move(0x806102);
constexpr Move BLACK_CASTLE_SHORT = Move(0x806F3E);
constexpr Move BLACK_CASTLE_LONG = Move(0x806F3A);

struct SideBlock {
  int officerCount;  // knights + bishops + rooks + queens
  int pawnCount;
  int knightCount;
  int bishopCount;
  int rookCount;
  int queenCount;
  int kingSquare;  // NO_SQUARE when the board has no king of this colour
  Bitboard pawns;
  Bitboard knights;
  Bitboard bishops;
  Bitboard rooks;
  Bitboard queens;
  Bitboard all;  // every piece of this colour, king included
};

struct Position {
  using Move = bitboard::Move;  // the move word of this board

  int board[64];
  int castleCounter[64];
  int sideToMove;
  int epSquare;  // NO_SQUARE = none
  int rule50;
  // The destination of the last move if it captured or promoted (the recapture extension
  // answers both); NO_SQUARE otherwise.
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

inline Bitboard occupancy(const Position& pos) { return pos.white.all | pos.black.all; }

// The homes of standard chess, White's and Black's, and setting them (without Chess960 castling).
inline constexpr CastleHome STANDARD_CASTLE_HOME[2] = {{E1, {H1, A1}, {0, 0}}, {E8, {H8, A8}, {0, 0}}};
void set_standard_castle_homes(Position& pos);

// Zobrist tables, drawn once at start-up.
extern Key ZobristPiece[12][64];  // white P N B R Q K, black P N B R Q K
extern Key ZobristEnPassant[64];
extern Key ZobristSide;
extern Key ZobristCount[10][16];  // white P N B R Q, black P N B R Q
void init_zobrist();

void set_start_position(Position& pos);
void recompute_position(Position& pos);

// Every square empty and without a castling right, for the pieces of a FEN.
void clear_board(Position& pos);
// FEN reading and move text: the rules of core/fen.h and core/notation.h over this board's
// squares.
using notation::line_to_text, notation::move_to_text, notation::read_fen;

// Make and unmake of a generated move. NO_MOVE passes the turn: the key history gets the
// position's key, the side to move and its key change, and as after every move rule50 counts
// one more and the en-passant and last-capture squares are cleared; the board stays.
template <int Us> inline void make_move(Position& pos, UndoRecord& undo, Move m);
template <int Us> inline void unmake_move(Position& pos, const UndoRecord& undo, Move m);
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
  return Us == WHITE ? sq >> 3 : 7 - (sq >> 3);
}
// Index into the 12 x 64 history tables: piece on the origin, destination square.
int history_index(const Position& pos, Move m);

}  // namespace quenfel::bitboard

// The definitions of make_move and unmake_move, inline.
#include "bitboard/board/make.h"
