// FEN reading and coordinate move notation (e2e4, e7e8q) for the mailbox board.
#pragma once
#include "board/position.h"

namespace quenfel::mailbox {

// The four FEN fields as given by the position command. Never writes outside the board;
// returns false when the placement does not describe exactly eight ranks of eight squares or
// holds more than 16 pieces of one kind (the position is then unusable; the surplus pieces
// are left off the board). Nothing else is validated here.
bool read_fen(Position& pos, const char* placement, const char* side, const char* castling,
              const char* en_passant);
// The first legal move whose text matches, NO_MOVE when none does.
Move text_to_move(Position& pos, const char* text);
// Writes 4 or 5 characters and a NUL (buffer of at least 6).
void move_to_text(char* buffer, Move m);
// Moves separated by single blanks, NUL-terminated (buffer of 6 * count + 1).
void line_to_text(const Move* moves, int count, char* buffer);

}  // namespace quenfel::mailbox
