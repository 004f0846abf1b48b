// The FEN fields after the placement, read as text the same way by both boards: side to
// move, castling rights, en-passant square and half-move clock. The boards put what these
// return on their own squares.
#pragma once
#include <cstddef>

#include "core/notation.h"
#include "core/setup_text.h"
#include "core/types.h"

namespace quenfel::fen_fields {

// What the FEN reader of a board found in the text besides the pieces: why the FEN cannot
// be used (nullptr when it can), and the fields it could not read and took as "-".
struct FenReport {
  static constexpr int MAX_DROPPED = 20;  // two fields and every letter of a castling field
  const char* rejected = nullptr;
  const char* dropped[MAX_DROPPED] = {};
  int dropped_count = 0;

  void reject(const char* why) {
    if (rejected == nullptr) rejected = why;
  }
  void drop(const char* note) {
    if (dropped_count < MAX_DROPPED) dropped[dropped_count++] = note;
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

// What a castling field names: the rights of the letters K, Q, k, q and, in Chess960, the
// files of rooks named by their file letter (A-H for White, a-h for Black), in field order.
struct CastlingField {
  unsigned rights = 0;
  int file_count = 0;
  int files[16] = {};        // 0..7
  int file_colour[16] = {};  // WHITE or BLACK
};

// Reads a castling field. False when one of its characters names nothing (file letters
// name something only in Chess960): the field then gives no right at all.
constexpr bool read_castling(const char* field, CastlingField& out, bool chess960 = false) {
  out = CastlingField{};
  for (const char* p = field; *p; ++p) {
    const char c = *p;
    const unsigned r = castling_right(c);
    if (r != NOT_A_RIGHT) {
      out.rights |= r;
      continue;
    }
    const bool white_file = c >= 'A' && c <= 'H', black_file = c >= 'a' && c <= 'h';
    if (!chess960 || (!white_file && !black_file)) {
      out = CastlingField{};
      return false;
    }
    if (out.file_count < 16) {
      out.files[out.file_count] = white_file ? c - 'A' : c - 'a';
      out.file_colour[out.file_count++] = white_file ? WHITE : BLACK;
    }
  }
  return true;
}

// Where the castling king and rooks of one colour stand on its back rank (files 0..7),
// with the wing each rook castles to: rook[KING_SIDE] the one on the h-side of the king,
// rook[QUEEN_SIDE] the one on the a-side; -1 for a wing without a right.
struct CastlingFiles {
  int king = 4;
  int rook[2] = {-1, -1};
  char letter[2] = {0, 0};  // the character of the field that named each wing's rook
  // The letters that named nothing: the king's own file, or a wing already named.
  enum Unkept : char { KING_FILE, NAMED_TWICE };
  int unkept_count = 0;
  char unkept[16] = {};
  Unkept unkept_why[16] = {};
};

// The rights of the field for one colour, placed on its back rank. In standard chess K and
// Q name the king on e1 and the rooks on h1 and a1, whatever stands there. In Chess960 the
// king is the one on the back rank (e1 when none is, so that the right comes to nothing);
// K and Q name the outermost rook on the king's h-side and a-side (X-FEN), a file letter
// the rook of that file, on whichever side of the king it stands (Shredder-FEN, and X-FEN
// for an inner rook; the letter of the king's own file names nothing). A wing named twice
// keeps its file letter over K or Q, and the first of two letters; the letters that name
// nothing are listed in unkept, with why. A right whose rook is
// missing gets the h1 or a1 rook (or the named file), so that the check of the rights
// against the board drops it. back_rank holds the piece code of each file, a to h.
// letter[] keeps the character that named each wing, so that a note can name it as written.
constexpr CastlingFiles castling_files(const CastlingField& field, int colour, const int* back_rank,
                                       bool chess960) {
  const unsigned short_right = colour == WHITE ? WHITE_SHORT : BLACK_SHORT;
  const unsigned long_right = colour == WHITE ? WHITE_LONG : BLACK_LONG;
  const int king = colour | KING, rook = colour | ROOK;
  const char short_letter = colour == WHITE ? 'K' : 'k', long_letter = colour == WHITE ? 'Q' : 'q';
  const char file_a = colour == WHITE ? 'A' : 'a';
  CastlingFiles out;
  auto unkept = [&out](char letter, CastlingFiles::Unkept why) {
    if (out.unkept_count < 16) {
      out.unkept[out.unkept_count] = letter;
      out.unkept_why[out.unkept_count++] = why;
    }
  };
  auto name = [&out, &unkept](int wing, int file, char letter) {
    if (out.rook[wing] >= 0) return unkept(letter, CastlingFiles::NAMED_TWICE);
    out.rook[wing] = file;
    out.letter[wing] = letter;
  };
  if (!chess960) {
    if (field.rights & short_right) name(KING_SIDE, 7, short_letter);
    if (field.rights & long_right) name(QUEEN_SIDE, 0, long_letter);
    return out;
  }
  for (int f = 0; f < 8; ++f)
    if (back_rank[f] == king) {
      out.king = f;
      break;
    }
  for (int i = 0; i < field.file_count; ++i) {
    if (field.file_colour[i] != colour) continue;
    const char letter = static_cast<char>(file_a + field.files[i]);
    if (field.files[i] == out.king)
      unkept(letter, CastlingFiles::KING_FILE);
    else
      name(field.files[i] > out.king ? KING_SIDE : QUEEN_SIDE, field.files[i], letter);
  }
  if (field.rights & short_right) {
    int f = 7;
    while (f > out.king && back_rank[f] != rook) --f;
    name(KING_SIDE, f > out.king ? f : 7, short_letter);
  }
  if (field.rights & long_right) {
    int f = 0;
    while (f < out.king && back_rank[f] != rook) ++f;
    name(QUEEN_SIDE, f < out.king ? f : 0, long_letter);
  }
  return out;
}

// The notes that name a castling right or letter by the character the castling field gave
// it (K, Q, k, q or a file letter A-H, a-h): a setup_text pattern with the letter in place of
// its '?'.
inline constexpr char CASTLING_LETTERS[] = "KQkqABCDEFGHabcdefgh";
constexpr int CASTLING_LETTER_COUNT = sizeof CASTLING_LETTERS - 1;
template <std::size_t N> struct LetterNotes {
  const char* pattern;
  char text[CASTLING_LETTER_COUNT][N];

  constexpr const char* of(char letter) const {
    for (int i = 0; i < CASTLING_LETTER_COUNT; ++i)
      if (CASTLING_LETTERS[i] == letter) return text[i];
    return pattern;
  }
};
template <std::size_t N> constexpr LetterNotes<N> letter_notes(const char (&pattern)[N]) {
  LetterNotes<N> notes{pattern, {}};
  for (int i = 0; i < CASTLING_LETTER_COUNT; ++i)
    for (std::size_t j = 0; j < N; ++j) notes.text[i][j] = pattern[j] == '?' ? CASTLING_LETTERS[i] : pattern[j];
  return notes;
}
inline constexpr auto CASTLE_NOTES = letter_notes(setup_text::CASTLE_DROPPED);
inline constexpr auto KING_FILE_NOTES = letter_notes(setup_text::CASTLE_KING_FILE);
inline constexpr auto NAMED_TWICE_NOTES = letter_notes(setup_text::CASTLE_NAMED_TWICE);
constexpr const char* castle_note(char letter) { return CASTLE_NOTES.of(letter); }

// Puts the rights of a castling field on a board whose placement is read: for each colour
// the king's and each named rook's square get castle counter 0 and become its castle home
// (pos.castleHome[0] White's, [1] Black's: king, rook[KING_SIDE], rook[QUEEN_SIDE]; the
// homes of standard chess for a wing without a right, unless the king's home is that corner,
// when the wing's home is another square of the rank that no right names; letter[] the
// character that named the wing, 0 for none), and pos.chess960 is set when a home
// differs from those of standard chess. square(file, rank) is the board's square; the
// counters are expected at 1 everywhere else. Each letter that names nothing is dropped with
// a note in the report (White's, then Black's).
template <class Position, class Square>
constexpr void place_castling(Position& pos, const CastlingField& field, bool chess960, Square square,
                              FenReport& report) {
  pos.chess960 = 0;
  for (int c = 0; c < 2; ++c) {
    const int colour = c == 0 ? WHITE : BLACK, rank = c == 0 ? 0 : 7;
    int back_rank[8] = {};
    for (int f = 0; f < 8; ++f) back_rank[f] = pos.board[square(f, rank)];
    const CastlingFiles files = castling_files(field, colour, back_rank, chess960);
    for (int i = 0; i < files.unkept_count; ++i)
      report.drop(files.unkept_why[i] == CastlingFiles::KING_FILE ? KING_FILE_NOTES.of(files.unkept[i])
                                                                   : NAMED_TWICE_NOTES.of(files.unkept[i]));
    auto& home = pos.castleHome[c];
    home.king = square(4, rank);
    home.rook[KING_SIDE] = square(7, rank);
    home.rook[QUEEN_SIDE] = square(0, rank);
    for (int wing = KING_SIDE; wing <= QUEEN_SIDE; ++wing) {
      home.letter[wing] = files.letter[wing];
      if (files.rook[wing] < 0) continue;
      home.king = square(files.king, rank);
      home.rook[wing] = square(files.rook[wing], rank);
      pos.castleCounter[home.king] = pos.castleCounter[home.rook[wing]] = 0;
    }
    // A king on a1 or h1 (a8, h8) with a right to one wing only: the other wing's corner is
    // the king's own home, whose counter of 0 would make a right of it. Its home is moved to
    // the first square from the far corner that neither the king nor the named rook holds,
    // whose counter stays above 0.
    for (int wing = KING_SIDE; wing <= QUEEN_SIDE; ++wing) {
      if (home.rook[wing] != home.king) continue;
      const int other = home.rook[wing == KING_SIDE ? QUEEN_SIDE : KING_SIDE];
      const int step = wing == KING_SIDE ? 1 : -1;
      int f = wing == KING_SIDE ? 0 : 7;
      while (square(f, rank) == home.king || square(f, rank) == other) f += step;
      home.rook[wing] = square(f, rank);
    }
    if (home.king != square(4, rank) || home.rook[KING_SIDE] != square(7, rank) ||
        home.rook[QUEEN_SIDE] != square(0, rank))
      pos.chess960 = 1;
  }
}

// Ends each castling right (castle counters 0 on its king's and rook's homes) whose king or
// rook does not stand on its home square, by a counter of 1 on the rook's home: the other
// wing keeps its right. Writes a note per right dropped (White's king side, queen side,
// then Black's), naming the right as the castling field wrote it, and returns how many.
template <class Position> int drop_contradicted_castling(Position& pos, const char** notes) {
  static constexpr char STANDARD_LETTERS[2][2] = {{'K', 'Q'}, {'k', 'q'}};
  int n = 0;
  for (int c = 0; c < 2; ++c) {
    const int colour = c == 0 ? WHITE : BLACK;
    const auto& home = pos.castleHome[c];
    for (int wing = KING_SIDE; wing <= QUEEN_SIDE; ++wing) {
      const int k = home.king, r = home.rook[wing];
      if (pos.castleCounter[k] != 0 || pos.castleCounter[r] != 0) continue;  // no such right
      if (pos.board[k] == (colour | KING) && pos.board[r] == (colour | ROOK)) continue;
      pos.castleCounter[r] = 1;
      notes[n++] = castle_note(home.letter[wing] != 0 ? home.letter[wing] : STANDARD_LETTERS[c][wing]);
    }
  }
  return n;
}

// The en-passant field: "-" (file -1) or a square from a1 to h8 (file and rank 0..7).
// False for anything else, with file -1.
constexpr bool read_en_passant(const char* field, int& file, int& rank) {
  file = rank = -1;
  if (field[0] == '-' && field[1] == '\0') return true;
  return notation::read_square(field, file, rank);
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
