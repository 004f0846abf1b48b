// The mailbox position: 16x16 board, piece lists, pawn tables, incremental Zobrist keys,
// the packed move word, and make/unmake.
#pragma once
#include <cstdint>

#include "mailbox/board/geometry.h"
#include "core/types.h"

namespace quenfel::mailbox {

// Move word: to bits 0-7, from 8-15, moving type 16-18, captured code 19-23,
// promotion type 24-26, special (castling, en passant) bit 27, and for a Chess960 castling
// the file of its rook + 1 in bits 28-31 (0 on every other move: the rook of a standard
// castling stands in the corner). 0 is no move. A castling is a king move to g1 or c1
// (g8, c8) from wherever the king starts, so in Chess960 its origin may be its target.
enum class Move : std::uint32_t {};
constexpr Move NO_MOVE = Move(0);
constexpr std::uint32_t MOVE_SPECIAL = 1u << 27;

constexpr std::uint32_t raw(Move m) { return static_cast<std::uint32_t>(m); }
constexpr int to_sq(Move m) { return raw(m) & 255; }
constexpr int from_sq(Move m) { return (raw(m) >> 8) & 255; }
constexpr int moving_type(Move m) { return (raw(m) >> 16) & 7; }
constexpr int captured_code(Move m) { return (raw(m) >> 19) & 31; }
constexpr int promotion_type(Move m) { return (raw(m) >> 24) & 7; }
constexpr bool is_special(Move m) { return (raw(m) & MOVE_SPECIAL) != 0; }
constexpr bool is_capture(Move m) { return captured_code(m) != 0; }
// A capture or a promotion (bits 19-26).
constexpr bool is_tactical(Move m) { return (raw(m) & 0x07f80000u) != 0; }
// Promotion, castling or en passant (bits 24-27).
constexpr bool is_unusual(Move m) { return (raw(m) & 0x0f000000u) != 0; }
constexpr Move make_move_word(int from, int to, int type, int captured = 0, int promotion = 0,
                              bool special = false) {
  return Move(static_cast<std::uint32_t>(to) | static_cast<std::uint32_t>(from) << 8 |
              static_cast<std::uint32_t>(type) << 16 | static_cast<std::uint32_t>(captured) << 19 |
              static_cast<std::uint32_t>(promotion) << 24 | (special ? MOVE_SPECIAL : 0u));
}
// Castling: the king from `from` to `to`, the rook from `rook` (a square of the same rank).
constexpr Move make_castling_word(int from, int to, int rook, bool chess960) {
  return Move(raw(make_move_word(from, to, KING, 0, 0, true)) |
              (chess960 ? static_cast<std::uint32_t>((rook & 15) - 3) << 28 : 0u));
}
// Where the rook of a castling move comes from and goes to (f1 beside a king on g1, d1
// beside one on c1).
constexpr int castling_rook_from(Move m) {
  if (const int file = static_cast<int>(raw(m) >> 28)) return (from_sq(m) & 0xf0) + file + 3;
  return to_sq(m) > from_sq(m) ? to_sq(m) + 1 : to_sq(m) - 2;
}
constexpr int castling_rook_to(Move m) { return (to_sq(m) & 15) == 10 ? to_sq(m) - 1 : to_sq(m) + 1; }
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
  int kingSquare;
};

// Where one side's castling king and rooks stood when the rights were given: a right is
// alive while the castle counters of the king's square and of its rook's square are 0.
// e1, h1, a1 (e8, h8, a8) in standard chess, and for a wing without a right.
struct CastleHome {
  int king;
  int rook[2];  // KING_SIDE, QUEEN_SIDE
  // The character of the FEN's castling field that gave each wing its right (K, Q, k, q or
  // the rook's file letter), for the note when the right is dropped; 0 for none.
  char letter[2];
};

struct Position {
  using Move = mailbox::Move;  // the move word of this board

  int board[256];
  int castleCounter[256];
  int listIndex[256];
  int sideToMove;
  int epSquare;  // 0 = none
  int rule50;
  int lastCaptureSquare;  // 0 = none
  int ply;                // valid entries of keyHistory
  Key keyHistory[MAX_HISTORY];
  Key pawnKey;
  Key key;
  Key materialKey;
  SideBlock white;
  SideBlock black;
  CastleHome castleHome[2];  // White, Black
  int chess960;              // a home above is not a standard one: castling by the Chess960 rules
};

constexpr int NO_SQUARE = 0;

inline Key full_key(const Position& pos) { return pos.key ^ pos.pawnKey; }
template <int Us> inline SideBlock& side(Position& pos) {
  if constexpr (Us == WHITE) return pos.white; else return pos.black;
}
template <int Us> inline const SideBlock& side(const Position& pos) {
  if constexpr (Us == WHITE) return pos.white; else return pos.black;
}

template <int Us> inline const CastleHome& castle_home(const Position& pos) {
  return pos.castleHome[Us == WHITE ? 0 : 1];
}
// The homes of standard chess, White's and Black's, and setting them (without Chess960 castling).
inline constexpr CastleHome STANDARD_CASTLE_HOME[2] = {{E1, {H1, A1}, {0, 0}}, {E8, {H8, A8}, {0, 0}}};
void set_standard_castle_homes(Position& pos);

struct UndoRecord {
  int epSquare;
  int rule50;
  int lastCaptureSquare;
  Key pawnKey;
  Key key;
  Key materialKey;
};

// Zobrist tables, drawn once at start-up.
extern Key ZobristPiece[12][256];  // white P N B R Q K, black P N B R Q K
extern Key ZobristEnPassant[256];
extern Key ZobristSide;
extern Key ZobristCount[10][16];  // white P N B R Q, black P N B R Q
void init_zobrist();

void set_start_position(Position& pos);
void recompute_position(Position& pos);

// Make and unmake of a generated move. NO_MOVE passes the turn: the key history gets the
// position's key, the side to move and its key change, and as after every move rule50 counts
// one more and the en-passant and last-capture squares are cleared; the board stays.
// The full key after an ordinary move (castling, en passant and promotions read as plain
// moves; the en-passant key of a double step left out): where the search prefetches the
// child's table bucket. Exact for every other move.
template <int Us> inline Key key_after(const Position& pos, Move m) {
  constexpr int ZU = Us == WHITE ? 0 : 6;
  constexpr int ZT = 6 - ZU;
  const int f = from_sq(m), t = to_sq(m), type = moving_type(m);
  Key k = full_key(pos) ^ ZobristSide ^ ZobristPiece[ZU + type - 1][f] ^ ZobristPiece[ZU + type - 1][t];
  if (const int cap = captured_code(m)) k ^= ZobristPiece[ZT + (cap & 7) - 1][t];
  return k;
}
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
  return Us == WHITE ? (sq >> 4) - 4 : 11 - (sq >> 4);
}
// Index into the 12 x 64 history tables: piece on the origin, destination square.
int history_index(const Position& pos, Move m);
// helper threads pre-sort by origin and destination
constexpr std::uint32_t preorder_key(Move m) { return raw(m) & 0xffffu; }

}  // namespace quenfel::mailbox
