/*
 * Reads FEN fields onto a 256-cell board with a border and translates moves to and from coordinate
 * text. Reading resets every cell, places the pieces while keeping the walk within the eight ranks
 * and files, then sets rights and counters before recompute_position runs on the finished board.
 * Move text is resolved by searching the legal moves of the side to move, which is why
 * text_to_move also recomputes the position first.
 */
#include "board/notation.h"

#include <cstring>

#include "movegen/movegen.h"

namespace quenfel::mailbox {

namespace {

// Files a to h are columns 4 to 11 of a board 16 wide, so square 104 has column 8 and gives 'e'. A
// border square such as 0 gives '0' here and in rank_char, so a word with both squares 0 and no
// promotion reads 0000.
char file_char(int sq) {
  const int f = sq & 15;
  return f >= 4 && f <= 11 ? static_cast<char>('a' + f - 4) : '0';
}
char rank_char(int sq) {
  const int r = (sq >> 4) & 15;
  return r >= 4 && r <= 11 ? static_cast<char>('1' + r - 4) : '0';
}
char promotion_char(int type) {
  static constexpr char letters[8] = {'0', 'p', 'n', 'b', 'r', 'q', 'k', '0'};
  // The mask keeps the index within the eight letters whatever type is passed.
  return letters[type & 7];
}
int piece_code(char c) {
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

}  // namespace

bool read_fen(Position& pos, const char* placement, const char* side, const char* castling,
              const char* en_passant) {
  for (int s = 0; s < 256; ++s) {
    pos.board[s] = on_board(s) ? EMPTY : OFFBOARD;
    pos.castleCounter[s] = 1;
    pos.listIndex[s] = 0;
  }
  // The walk is kept on the board: a rank holds eight squares, the board eight ranks; and
  // no kind gets more pieces than its list holds.
  bool well_formed = true;
  int rank = 7, file = 0;
  int per_code[33] = {};
  // The loop goes on after an overlong rank or a surplus piece, so file is held at 8 at most. A
  // slash after the first rank ends it, since further pieces would fall below the board.
  for (const char* p = placement; *p; ++p) {
    const char c = *p;
    if (c == '/') {
      if (file != 8) well_formed = false;
      if (--rank < 0) { well_formed = false; break; }
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) { well_formed = false; file = 8; }
    } else if (const int code = piece_code(c)) {
      if (file >= 8) { well_formed = false; continue; }
      // The seventeenth piece of a code is not placed, but file still advances so that the pieces
      // after it keep their squares.
      if (++per_code[code] > 16) { well_formed = false; ++file; continue; }
      pos.board[make_square(file, rank)] = code;
      ++file;
    }
  }
  if (rank != 0 || file != 8) well_formed = false;

  if (side[0] == 'w') pos.sideToMove = WHITE;
  else if (side[0] == 'b') pos.sideToMove = BLACK;

  for (const char* p = castling; *p; ++p) {
    switch (*p) {
      case 'K': pos.castleCounter[H1] = pos.castleCounter[E1] = 0; break;
      case 'Q': pos.castleCounter[A1] = pos.castleCounter[E1] = 0; break;
      case 'k': pos.castleCounter[H8] = pos.castleCounter[E8] = 0; break;
      case 'q': pos.castleCounter[A8] = pos.castleCounter[E8] = 0; break;
      default: break;
    }
  }

  // Square 100 is a3 and three ranks up is 48 more: e6 gives 104, then 152. A second '6' makes
  // 200, which is off the board and is cleared below.
  for (const char* p = en_passant; *p; ++p) {
    const char c = *p;
    if (c == '-') pos.epSquare = 0;
    else if (c >= 'a' && c <= 'h') pos.epSquare = 100 + (c - 'a');
    else if (c == '6') pos.epSquare += 48;
  }
  // A square the walk above cannot produce (a repeated '6', say) is no en-passant square.
  if (pos.epSquare != 0 && !on_board(pos.epSquare)) pos.epSquare = 0;

  pos.rule50 = 0;
  pos.lastCaptureSquare = 0;
  pos.ply = 0;
  recompute_position(pos);
  return well_formed;
}

Move text_to_move(Position& pos, const char* text) {
  // With four characters present, text[4] is at worst the NUL. That equals no promotion letter, so
  // e7e8 without one finds no move.
  if (std::strlen(text) < 4) return NO_MOVE;
  recompute_position(pos);
  Move moves[MAX_MOVES];
  const int n = pos.sideToMove == WHITE ? legal_moves<WHITE>(pos, moves) : legal_moves<BLACK>(pos, moves);
  for (int i = 0; i < n; ++i) {
    const Move m = moves[i];
    const int f = from_sq(m), t = to_sq(m);
    if (file_char(f) != text[0] || rank_char(f) != text[1] || file_char(t) != text[2] ||
        rank_char(t) != text[3])
      continue;
    if (moving_type(m) == PAWN && promotion_type(m) != 0 && text[4] != promotion_char(promotion_type(m)))
      continue;
    return m;
  }
  return NO_MOVE;
}

void move_to_text(char* buffer, Move m) {
  const int f = from_sq(m), t = to_sq(m);
  buffer[0] = file_char(f);
  buffer[1] = rank_char(f);
  buffer[2] = file_char(t);
  buffer[3] = rank_char(t);
  if (const int promo = promotion_type(m)) {
    buffer[4] = promotion_char(promo);
    buffer[5] = '\0';
  } else {
    buffer[4] = '\0';
  }
}

// After each move p rests on the NUL just written, where the next blank or the final NUL goes, so
// no blank trails the last move.
void line_to_text(const Move* moves, int count, char* buffer) {
  char* p = buffer;
  for (int i = 0; i < count; ++i) {
    if (i > 0) *p++ = ' ';
    move_to_text(p, moves[i]);
    p += std::strlen(p);
  }
  *p = '\0';
}

}  // namespace quenfel::mailbox
