// FEN reading and coordinate move notation (e2e4, e7e8q) for the 64-square board.
#pragma once
#include "bitboard/board/position.h"
#include "core/fen_fields.h"

namespace quenfel::bitboard {

// The FEN fields as given by the position command; halfmove_clock may be nullptr (no such
// field). Never writes outside the board. Returns false, with the reason in the report, when
// the placement does not describe exactly eight ranks of eight squares (digits 1 to 8) or
// the side field is neither w nor b: the position is then unusable. A castling or
// en-passant field that cannot be read counts as "-" and is named in the report. Nothing
// else is validated here. With chess960 the castling field may name the rooks by their
// files (Shredder-FEN, X-FEN; see fen_fields::castling_files), else it holds K, Q, k, q only.
bool read_fen(Position& pos, const char* placement, const char* side, const char* castling,
              const char* en_passant, const char* halfmove_clock, fen_fields::FenReport& report,
              bool chess960 = false);
// The same without a half-move clock (rule50 is 0) and without the report.
bool read_fen(Position& pos, const char* placement, const char* side, const char* castling,
              const char* en_passant);
// Writes 4 or 5 characters and a NUL (buffer of at least 6). A castling is the king's move
// (e1g1), or with chess960 the king taking its own rook (e1h1).
void move_to_text(char* buffer, Move m, bool chess960 = false);
// Moves separated by single blanks, NUL-terminated (buffer of 6 * count + 1).
void line_to_text(const Move* moves, int count, char* buffer, bool chess960 = false);

}  // namespace quenfel::bitboard
