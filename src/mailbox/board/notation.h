// FEN reading and move text on the mailbox board: the rules of core/fen.h and
// core/notation.h over the playing squares of the 16x16 board.
#pragma once
#include "core/fen.h"
#include "mailbox/board/position.h"

namespace quenfel::mailbox {

// The playing squares empty, the border cells OFFBOARD, no castling right and no list
// entry anywhere, for the pieces of a FEN.
void clear_board(Position& pos);

using notation::line_to_text, notation::move_to_text, notation::read_fen;

}  // namespace quenfel::mailbox
