// FEN text in tests. Reading, on either board: a FEN string split into its fields
// (placement, side, castling, en passant; missing ones read as "w", "-", "-", counters
// ignored) and handed to the board's reader. Writing, of a mailbox position, so that a
// position reached on one board can be set up on the other. Header only.
#pragma once
#include <sstream>
#include <string>

#include "core/fen_fields.h"
#include "mailbox/board/position.h"

namespace quenfel::testing {

struct FenText {
  std::string placement, side = "w", castling = "-", en_passant = "-";
  explicit FenText(const std::string& fen) {
    std::istringstream in(fen);
    in >> placement >> side >> castling >> en_passant;
  }
};

// The board's read_fen on the fields of fen (castling rights by rook file too with
// chess960): false when the reader refuses them.
template <class Position> bool read_fen_text(Position& pos, const std::string& fen, bool chess960 = false) {
  const FenText f(fen);
  fen_fields::FenReport report;
  return read_fen(pos, f.placement.c_str(), f.side.c_str(), f.castling.c_str(), f.en_passant.c_str(), nullptr, report,
                  chess960);
}

// As the engine takes a FEN: read, and a position the engine can hold.
template <class Position> bool load_fen(Position& pos, const std::string& fen, bool chess960 = false) {
  return read_fen_text(pos, fen, chess960) && position_problem(pos) == nullptr;
}

// The FEN of a mailbox position (castling rights from the castle counters, in Shredder-FEN
// for a Chess960 position; counters "0 1").
inline std::string fen_of(const mailbox::Position& pos) {
  static const char letters[] = ".PNBRQK..pnbrqk";
  std::string s;
  for (int r = 7; r >= 0; --r) {
    int gap = 0;
    for (int f = 0; f < 8; ++f) {
      const int code = pos.board[mailbox::make_square(f, r)];
      if (code == EMPTY) {
        ++gap;
        continue;
      }
      if (gap) s += static_cast<char>('0' + gap), gap = 0;
      s += letters[(code & 7) + ((code & BLACK) ? 8 : 0)];
    }
    if (gap) s += static_cast<char>('0' + gap);
    if (r) s += '/';
  }
  s += pos.sideToMove == WHITE ? " w " : " b ";
  const int* c = pos.castleCounter;
  std::string rights;
  for (int colour = 0; colour < 2; ++colour) {
    const mailbox::CastleHome& home = pos.castleHome[colour];
    for (int wing = KING_SIDE; wing <= QUEEN_SIDE; ++wing) {
      if (c[home.king] || c[home.rook[wing]]) continue;
      const char letter = pos.chess960 ? static_cast<char>('A' + (home.rook[wing] & 15) - 4) : "KQ"[wing];
      rights += colour == 0 ? letter : static_cast<char>(letter - 'A' + 'a');
    }
  }
  s += rights.empty() ? "-" : rights;
  s += ' ';
  if (pos.epSquare) {
    s += static_cast<char>('a' + (pos.epSquare & 15) - 4);
    s += static_cast<char>('1' + (pos.epSquare >> 4) - 4);
  } else {
    s += '-';
  }
  return s + " 0 1";
}

}  // namespace quenfel::testing
