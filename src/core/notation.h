// The notation of positions and moves on files and ranks, written once for both boards:
// piece letters, square names, the FEN placement, and move text as GUIs write it (e2e4,
// e7e8q; a castling as the king's move, e1g1, or with Chess960 as the king taking its own
// rook, e1h1). A board supplies only its squares (board_squares, see core/move_word.h);
// reading moves matches text against the legal moves (shell/move_text.h).
#pragma once
#include "core/move_word.h"
#include "core/types.h"

namespace quenfel::notation {

// The piece code of a FEN letter (PNBRQK white, pnbrqk black), EMPTY for any other character.
constexpr int piece_code(char c) {
  switch (c) {
    case 'P': return WHITE_PAWN;
    case 'N': return WHITE_KNIGHT;
    case 'B': return WHITE_BISHOP;
    case 'R': return WHITE_ROOK;
    case 'Q': return WHITE_QUEEN;
    case 'K': return WHITE_KING;
    case 'p': return BLACK_PAWN;
    case 'n': return BLACK_KNIGHT;
    case 'b': return BLACK_BISHOP;
    case 'r': return BLACK_ROOK;
    case 'q': return BLACK_QUEEN;
    case 'k': return BLACK_KING;
    default: return EMPTY;
  }
}

// The letter of a promotion type in move text: always lower case; '0' for a type that
// names no promotion.
constexpr char promotion_letter(int type) {
  constexpr char letters[8] = {'0', 'p', 'n', 'b', 'r', 'q', 'k', '0'};
  return letters[type & 7];
}

// File and rank characters of files and ranks 0..7, '0' for anything else (a square off
// the board).
constexpr char file_letter(int file) { return file >= 0 && file < 8 ? static_cast<char>('a' + file) : '0'; }
constexpr char rank_digit(int rank) { return rank >= 0 && rank < 8 ? static_cast<char>('1' + rank) : '0'; }

// A square's name, a1 to h8, at text[0] and text[1].
template <class S> constexpr void write_square(char* text, int sq) {
  text[0] = file_letter(S::file(sq));
  text[1] = rank_digit(S::rank(sq));
}
// A square name of exactly two characters: file and rank 0..7. False for any other text.
constexpr bool read_square(const char* text, int& file, int& rank) {
  if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8' || text[2] != '\0') return false;
  file = text[0] - 'a';
  rank = text[1] - '1';
  return true;
}

// The most pieces of one kind a board takes: a piece list holds 16.
constexpr int MAX_PIECES_OF_A_KIND = 16;

// Reads a FEN placement from a8 rank by rank, calling put(file, rank, code) for each piece.
// False when it does not describe exactly eight ranks of eight squares (runs of empty squares
// 1 to 8 long) or holds more than 16 pieces of one kind; the walk stops at the first fault,
// so put only ever gets squares of the board. Characters that are neither digits, pieces nor
// '/' are passed over.
template <class Put> constexpr bool read_placement(const char* field, Put put) {
  int rank = 7, file = 0;
  int of_code[32] = {};
  for (const char* p = field; *p; ++p) {
    const char c = *p;
    if (c == '/') {
      if (file != 8 || rank == 0) return false;
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return false;
    } else if (c == '0' || c == '9') {
      return false;
    } else if (const int code = piece_code(c)) {
      if (file >= 8 || ++of_code[code] > MAX_PIECES_OF_A_KIND) return false;
      put(file++, rank, code);
    }
  }
  return rank == 0 && file == 8;
}

// Room for a move's text: four characters, a promotion letter and the NUL.
constexpr int MOVE_TEXT_SIZE = 6;

// Writes 4 or 5 characters and a NUL: from-square, to-square and the promotion letter of a
// promotion. A castling is the king's move (e1g1), or with chess960 the king taking its own
// rook (e1h1). Without chess960 a castling whose king moves one square or none (a Chess960
// position: b1c1, g1g1) is written as the king taking its rook too, so that its text is
// never that of a king step, nor nonsense. No move is 0000.
template <move_word::Word Move> void move_to_text(char* text, Move m, bool chess960 = false) {
  using S = move_word::SquaresOf<Move>;
  if (m == Move{}) {
    for (int i = 0; i < 4; ++i) text[i] = '0';
    text[4] = '\0';
    return;
  }
  const bool castling = move_word::moving_type(m) == KING && move_word::is_special(m);
  const int king_files = S::file(move_word::from_sq(m)) - S::file(move_word::to_sq(m));
  const bool rook_target = castling && (chess960 || (king_files < 2 && king_files > -2));
  write_square<S>(text, move_word::from_sq(m));
  write_square<S>(text + 2, rook_target ? move_word::castling_rook_from(m) : move_word::to_sq(m));
  int end = 4;
  if (const int promotion = move_word::promotion_type(m)) text[end++] = promotion_letter(promotion);
  text[end] = '\0';
}

// Moves separated by single blanks, NUL-terminated (room for MOVE_TEXT_SIZE * count + 1).
template <move_word::Word Move> void line_to_text(const Move* moves, int count, char* text, bool chess960 = false) {
  char* out = text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) *out++ = ' ';
    move_to_text(out, moves[i], chess960);
    while (*out) ++out;
  }
  *out = '\0';
}

}  // namespace quenfel::notation
