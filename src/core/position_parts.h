// What the positions of both boards hold alike, whatever their squares: where each side's
// castling king and rooks started, what make/unmake and the null move keep to put a
// position back, a side's block by colour, the full key, the start of a game and the null
// move itself. They read the fields both Positions name the same (white, black, castleHome,
// chess960, the keys, epSquare, rule50, lastCaptureSquare, ply, keyHistory, sideToMove); each
// board brings them into its namespace with using-declarations, where argument-dependent
// lookup finds them.
#pragma once
#include "core/types.h"

namespace quenfel::position_parts {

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

// What make_move changes besides the board and the pieces, for unmake_move.
struct UndoRecord {
  int epSquare;
  int rule50;
  int lastCaptureSquare;
  Key pawnKey;
  Key key;
  Key materialKey;
};

// What the null move changes.
struct NullUndo {
  int epSquare;
  int rule50;
  int lastCaptureSquare;
  Key key;
};

template <class Position> inline Key full_key(const Position& pos) { return pos.key ^ pos.pawnKey; }

// The side block of colour Us (const when the position is).
template <int Us, class Position> inline auto& side(Position& pos) {
  if constexpr (Us == WHITE) return pos.white; else return pos.black;
}

// Castling by the castle homes of standard chess (the board's squares), not by Chess960's.
template <class Position> void set_castle_homes(Position& pos, const CastleHome (&standard)[2]) {
  pos.castleHome[0] = standard[0];
  pos.castleHome[1] = standard[1];
  pos.chess960 = 0;
}

template <int Us, class Position> inline const CastleHome& castle_home(const Position& pos) {
  return pos.castleHome[Us == WHITE ? 0 : 1];
}

// What a position holds at the start of a game besides its pieces: no en-passant or
// last-capture square (the board's no_square), no plies, White to move, the castle homes of
// standard chess (the board's e1, h1, a1 and e8, h8, a8).
template <class Position> void set_start_state(Position& pos, int no_square, const CastleHome (&standard)[2]) {
  pos.epSquare = no_square;
  pos.rule50 = 0;
  pos.lastCaptureSquare = no_square;
  pos.ply = 0;
  pos.sideToMove = WHITE;
  set_castle_homes(pos, standard);
}

// The null move of the search: passes the turn (side_key is the board's side-to-move key),
// appends the key to the history, clears the en-passant and last-capture squares (to the
// board's no_square) and starts the rule50 count again.
template <int Us, class Position> void make_null(Position& pos, NullUndo& undo, Key side_key, int no_square) {
  undo.epSquare = pos.epSquare;
  undo.rule50 = pos.rule50;
  undo.lastCaptureSquare = pos.lastCaptureSquare;
  undo.key = pos.key;
  pos.epSquare = no_square;
  pos.rule50 = 0;
  pos.lastCaptureSquare = no_square;
  pos.keyHistory[pos.ply++] = pos.key ^ pos.pawnKey;
  pos.sideToMove = opposite(Us);
  pos.key ^= side_key;
}

template <int Us, class Position> void unmake_null(Position& pos, const NullUndo& undo) {
  --pos.ply;
  pos.epSquare = undo.epSquare;
  pos.rule50 = undo.rule50;
  pos.lastCaptureSquare = undo.lastCaptureSquare;
  pos.sideToMove = Us;
  pos.key = undo.key;
}

}  // namespace quenfel::position_parts
