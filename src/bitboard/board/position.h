// The 64-square position: board, per-colour bitboards and counts, incremental Zobrist keys,
// the packed move word, and make/unmake.
#pragma once
#include <cstdint>

#include "bitboard/board/tables.h"
#include "core/types.h"

namespace quenfel::bitboard {

// Move word: to bits 0-5, from 6-11, moving type 12-14, captured code 15-19,
// promotion type 20-22, special (castling, en passant) bit 23. 0 is no move.
enum class Move : std::uint32_t {};
constexpr Move NO_MOVE = Move(0);
constexpr std::uint32_t MOVE_SPECIAL = 1u << 23;

constexpr std::uint32_t raw(Move m) { return static_cast<std::uint32_t>(m); }
constexpr int to_sq(Move m) { return raw(m) & 63; }
constexpr int from_sq(Move m) { return (raw(m) >> 6) & 63; }
constexpr int moving_type(Move m) { return (raw(m) >> 12) & 7; }
constexpr int captured_code(Move m) { return (raw(m) >> 15) & 31; }
constexpr int promotion_type(Move m) { return (raw(m) >> 20) & 7; }
constexpr bool is_special(Move m) { return (raw(m) & MOVE_SPECIAL) != 0; }
constexpr bool is_capture(Move m) { return captured_code(m) != 0; }
// A capture or a promotion (bits 15-22).
constexpr bool is_tactical(Move m) { return (raw(m) & 0x007f8000u) != 0; }
// Promotion, castling or en passant (bits 20-23).
constexpr bool is_unusual(Move m) { return (raw(m) & 0x00f00000u) != 0; }
constexpr Move make_move_word(int from, int to, int type, int captured = 0, int promotion = 0,
                              bool special = false) {
  return Move(static_cast<std::uint32_t>(to) | static_cast<std::uint32_t>(from) << 6 |
              static_cast<std::uint32_t>(type) << 12 | static_cast<std::uint32_t>(captured) << 15 |
              static_cast<std::uint32_t>(promotion) << 20 | (special ? MOVE_SPECIAL : 0u));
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
  int lastCaptureSquare;  // NO_SQUARE = none
  int ply;                // valid entries of keyHistory
  Key keyHistory[MAX_HISTORY];
  Key pawnKey;
  Key key;
  Key materialKey;
  SideBlock white;
  SideBlock black;
};

constexpr int NO_SQUARE = 64;

inline Key full_key(const Position& pos) { return pos.key ^ pos.pawnKey; }
template <int Us> inline SideBlock& side(Position& pos) {
  if constexpr (Us == WHITE) return pos.white; else return pos.black;
}
template <int Us> inline const SideBlock& side(const Position& pos) {
  if constexpr (Us == WHITE) return pos.white; else return pos.black;
}
inline Bitboard occupancy(const Position& pos) { return pos.white.all | pos.black.all; }

struct UndoRecord {
  int epSquare;
  int rule50;
  int lastCaptureSquare;
  Key pawnKey;
  Key key;
  Key materialKey;
};

// Zobrist tables, drawn once at start-up.
extern Key ZobristPiece[12][64];  // white P N B R Q K, black P N B R Q K
extern Key ZobristEnPassant[64];
extern Key ZobristSide;
extern Key ZobristCount[10][16];  // white P N B R Q, black P N B R Q
void init_zobrist();

// Square tables (step 1), bitboard tables (step 2), then the Zobrist keys.
void init_bitboard_tables();

void set_start_position(Position& pos);
void recompute_position(Position& pos);

// Make and unmake of a generated move. NO_MOVE passes the turn: the key history gets the
// position's key, the side to move and its key change, and as after every move rule50 counts
// one more and the en-passant and last-capture squares are cleared; the board stays.
template <int Us> void make_move(Position& pos, UndoRecord& undo, Move m);
template <int Us> void unmake_move(Position& pos, const UndoRecord& undo, Move m);
inline constexpr auto make_white_move = make_move<WHITE>;
inline constexpr auto make_black_move = make_move<BLACK>;

// The null move of the search: passes the turn, appends the key to the history.
struct NullUndo {
  int epSquare;
  int rule50;
  int lastCaptureSquare;
  Key key;
};
template <int Us> void make_null_move(Position& pos, NullUndo& undo);
template <int Us> void unmake_null_move(Position& pos, const NullUndo& undo);

// Keeps at most `keep` of the newest history entries (the older ones can no longer
// take part in a repetition once rule50 is below `keep`); used by long games.
void trim_history(Position& pos, int keep);

// Rank of a square counted from Us's side: 0 = own back rank, 7 = promotion rank.
template <int Us> constexpr int relative_rank(int sq) {
  return Us == WHITE ? sq >> 3 : 7 - (sq >> 3);
}
// Index into the 12 x 64 history tables: piece on the origin, destination square.
int history_index(const Position& pos, Move m);
// helper threads pre-sort by origin and destination
constexpr std::uint32_t preorder_key(Move m) { return raw(m) & 0xfffu; }

}  // namespace quenfel::bitboard
