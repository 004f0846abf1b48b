/*
 * Converts between text and the 64-square board, for positions and for moves. Reading a position
 * resets squares and castle counters, fills in the fields one by one and calls recompute_position
 * last, once the board array is final. Move text is not parsed into a word: it is compared with
 * the squares of each legal move, so the word returned is a generated one with its captured code
 * and flags in place.
 */
#include "board/bitboard/notation.h"

#include <cstring>

#include "movegen/bitboard/movegen.h"

namespace quenfel::bitboard {

namespace {

// A character that is no piece letter gives EMPTY, which read_fen skips without failing.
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

constexpr char PROMOTION_LETTER[8] = {'0', 'p', 'n', 'b', 'r', 'q', 'k', '0'};

char file_char(int sq) { return static_cast<char>('a' + (sq & 7)); }
char rank_char(int sq) { return static_cast<char>('1' + (sq >> 3)); }

}  // namespace

bool read_fen(Position& pos, const char* placement, const char* side, const char* castling,
              const char* en_passant) {
  // A counter of 0 on both the king's and the rook's home permits castling, so all start at 1 and
  // the castling field clears those it grants.
  for (int sq = 0; sq < 64; ++sq) {
    pos.board[sq] = EMPTY;
    pos.castleCounter[sq] = 1;
  }

  // Placement from a8 rank by rank; stops writing at the first rank that does not hold
  // exactly eight squares.
  bool ok = true;
  // The text 4P3 moves file to 4, puts a pawn on the e-file, then goes from 5 to 8, the value each
  // rank must end with.
  int rank = 7, file = 0;
  for (const char* p = placement; *p && ok; ++p) {
    const char c = *p;
    if (c == '/') {
      if (file != 8 || rank == 0) ok = false;
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) ok = false;
    } else if (const int code = piece_code(c)) {
      if (file >= 8) ok = false;
      else pos.board[make_square(file++, rank)] = code;
    }
  }
  // No slash follows the last rank, so its length is checked here, as is a placement that ends too
  // early.
  if (rank != 0 || file != 8) ok = false;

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

  // The file letter gives a square on rank 3 and a '6' lifts it three ranks: e6 becomes 20, then
  // 44. In e3 the digit changes nothing.
  for (const char* p = en_passant; *p; ++p) {
    const char c = *p;
    if (c == '-') pos.epSquare = NO_SQUARE;
    else if (c >= 'a' && c <= 'h') pos.epSquare = 16 + (c - 'a');
    else if (c == '6') pos.epSquare += 24;
  }
  // Only a rank-3 or rank-6 square (or none) can be an en-passant target; anything else
  // (a repeated '6', a value left from an earlier position) is dropped.
  if (!((pos.epSquare >= 16 && pos.epSquare < 24) || (pos.epSquare >= 40 && pos.epSquare < 48)))
    pos.epSquare = NO_SQUARE;

  pos.rule50 = 0;
  pos.lastCaptureSquare = NO_SQUARE;
  pos.ply = 0;
  recompute_position(pos);
  return ok;
}

// A short text fails at its NUL, which matches no file or rank character, so nothing past it is
// read. A promotion needs its letter: e7e8 alone finds no move.
Move text_to_move(Position& pos, const char* text) {
  recompute_position(pos);
  Move moves[MAX_MOVES];
  const int n = pos.sideToMove == WHITE ? legal_moves<WHITE>(pos, moves) : legal_moves<BLACK>(pos, moves);
  for (int i = 0; i < n; ++i) {
    const Move m = moves[i];
    const int f = from_sq(m), t = to_sq(m);
    if (text[0] != file_char(f) || text[1] != rank_char(f) || text[2] != file_char(t) ||
        text[3] != rank_char(t))
      continue;
    if (const int promo = promotion_type(m); promo != 0 && text[4] != PROMOTION_LETTER[promo])
      continue;
    return m;
  }
  return NO_MOVE;
}

void move_to_text(char* buffer, Move m) {
  if (m == NO_MOVE) {  // a1a1 is no move; the protocol's null move is 0000
    std::memcpy(buffer, "0000", 5);
    return;
  }
  const int f = from_sq(m), t = to_sq(m);
  buffer[0] = file_char(f);
  buffer[1] = rank_char(f);
  buffer[2] = file_char(t);
  buffer[3] = rank_char(t);
  if (const int promo = promotion_type(m)) {
    buffer[4] = PROMOTION_LETTER[promo];
    buffer[5] = '\0';
  } else {
    buffer[4] = '\0';
  }
}

// Each move ends in a NUL that the next blank overwrites; a count of 0 gives an empty string.
void line_to_text(const Move* moves, int count, char* buffer) {
  char* out = buffer;
  for (int i = 0; i < count; ++i) {
    if (i > 0) *out++ = ' ';
    move_to_text(out, moves[i]);
    while (*out) ++out;
  }
  *out = '\0';
}

}  // namespace quenfel::bitboard
