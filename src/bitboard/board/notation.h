// FEN reading and move text on the 64-square board: the rules of core/fen.h and
// core/notation.h over its squares.
#pragma once
#include "bitboard/board/position.h"
#include "core/fen.h"

namespace quenfel::bitboard {

// Every square empty and without a castling right, for the pieces of a FEN.
void clear_board(Position& pos);

using notation::line_to_text, notation::move_to_text, notation::read_fen;

}  // namespace quenfel::bitboard
