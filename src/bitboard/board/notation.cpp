#include "bitboard/board/notation.h"

#include <cstring>

#include "core/setup_text.h"

namespace quenfel::bitboard {

namespace {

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
              const char* en_passant, const char* halfmove_clock, fen_fields::FenReport& report, bool chess960) {
  report = fen_fields::FenReport{};
  for (int sq = 0; sq < 64; ++sq) {
    pos.board[sq] = EMPTY;
    pos.castleCounter[sq] = 1;
  }

  // Placement from a8 rank by rank; stops writing at the first rank that does not hold
  // exactly eight squares.
  bool ok = true;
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
    } else if (c == '0' || c == '9') {
      ok = false;  // a run of empty squares is 1 to 8 long
    } else if (const int code = piece_code(c)) {
      if (file >= 8) ok = false;
      else pos.board[make_square(file++, rank)] = code;
    }
  }
  if (rank != 0 || file != 8) ok = false;
  if (!ok) report.reject(setup_text::PLACEMENT);

  const int colour = fen_fields::read_side(side);
  if (colour == 0) report.reject(setup_text::SIDE_FIELD);
  pos.sideToMove = colour != 0 ? colour : WHITE;

  fen_fields::CastlingField castling_field;
  if (!fen_fields::read_castling(castling, castling_field, chess960))
    report.drop(chess960 ? setup_text::CASTLING_FIELD_960 : setup_text::CASTLING_FIELD);
  fen_fields::place_castling(pos, castling_field, chess960, make_square);

  // Any square is taken here; one that is no en-passant square for the side to move is
  // dropped by drop_impossible_rights.
  int ep_file = -1, ep_rank = -1;
  if (!fen_fields::read_en_passant(en_passant, ep_file, ep_rank)) report.drop(setup_text::EN_PASSANT_FIELD);
  pos.epSquare = ep_file >= 0 ? make_square(ep_file, ep_rank) : NO_SQUARE;

  pos.rule50 = fen_fields::read_halfmove_clock(halfmove_clock);
  pos.lastCaptureSquare = NO_SQUARE;
  pos.ply = 0;
  recompute_position(pos);
  return report.rejected == nullptr;
}

bool read_fen(Position& pos, const char* placement, const char* side, const char* castling,
              const char* en_passant) {
  fen_fields::FenReport report;
  return read_fen(pos, placement, side, castling, en_passant, nullptr, report);
}

void move_to_text(char* buffer, Move m, bool chess960) {
  if (m == NO_MOVE) {  // a1a1 is no move; the protocol's null move is 0000
    std::memcpy(buffer, "0000", 5);
    return;
  }
  const int f = from_sq(m);
  // Chess960 writes a castling as the king taking its own rook.
  const int t = chess960 && moving_type(m) == KING && is_special(m) ? castling_rook_from(m) : to_sq(m);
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

void line_to_text(const Move* moves, int count, char* buffer, bool chess960) {
  char* out = buffer;
  for (int i = 0; i < count; ++i) {
    if (i > 0) *out++ = ' ';
    move_to_text(out, moves[i], chess960);
    while (*out) ++out;
  }
  *out = '\0';
}

}  // namespace quenfel::bitboard
