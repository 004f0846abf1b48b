// The FEN fields after the placement, read as text the same way by both boards: side to
// move, castling rights, en-passant square and half-move clock. The boards put what these
// return on their own squares.
#pragma once
#include "core/types.h"

namespace quenfel::fen_fields {

// What the FEN reader of a board found in the text besides the pieces: why the FEN cannot
// be used (nullptr when it can), and the fields it could not read and took as "-".
struct FenReport {
  const char* rejected = nullptr;
  const char* dropped[2] = {};
  int dropped_count = 0;

  void reject(const char* why) {
    if (rejected == nullptr) rejected = why;
  }
  void drop(const char* note) {
    if (dropped_count < 2) dropped[dropped_count++] = note;
  }
};

// The side field: WHITE for "w", BLACK for "b", 0 for anything else.
constexpr int read_side(const char* field) {
  if (field[0] == '\0' || field[1] != '\0') return 0;
  return field[0] == 'w' ? WHITE : field[0] == 'b' ? BLACK : 0;
}

// Castling rights, one bit each.
enum CastlingRight : unsigned { WHITE_SHORT = 1, WHITE_LONG = 2, BLACK_SHORT = 4, BLACK_LONG = 8 };
constexpr unsigned NOT_A_RIGHT = ~0u;

// The right one character of the castling field names: 0 for '-', NOT_A_RIGHT for a
// character that names none.
constexpr unsigned castling_right(char c) {
  switch (c) {
    case 'K': return WHITE_SHORT;
    case 'Q': return WHITE_LONG;
    case 'k': return BLACK_SHORT;
    case 'q': return BLACK_LONG;
    case '-': return 0;
    default: return NOT_A_RIGHT;
  }
}

// The rights a castling field names. False when one of its characters names none: the
// field then gives no right at all.
constexpr bool read_castling(const char* field, unsigned& rights) {
  rights = 0;
  for (const char* p = field; *p; ++p) {
    const unsigned r = castling_right(*p);
    if (r == NOT_A_RIGHT) {
      rights = 0;
      return false;
    }
    rights |= r;
  }
  return true;
}

// The en-passant field: "-" (file -1) or a square from a1 to h8 (file and rank 0..7).
// False for anything else, with file -1.
constexpr bool read_en_passant(const char* field, int& file, int& rank) {
  file = rank = -1;
  if (field[0] == '-' && field[1] == '\0') return true;
  if (field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8' || field[2] != '\0') return false;
  file = field[0] - 'a';
  rank = field[1] - '1';
  return true;
}

// Clocks above this read as this: every clock above 100 already means a draw, and the
// counter must not overflow while the moves of a game and a search are added to it.
constexpr int MAX_HALFMOVE_CLOCK = 1000000;

// The half-move clock: a field of decimal digits; 0 when it is missing (nullptr) or holds
// anything else.
constexpr int read_halfmove_clock(const char* field) {
  if (field == nullptr || field[0] == '\0') return 0;
  int value = 0;
  for (const char* p = field; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + (*p - '0');
    if (value > MAX_HALFMOVE_CLOCK) value = MAX_HALFMOVE_CLOCK;
  }
  return value;
}

}  // namespace quenfel::fen_fields
