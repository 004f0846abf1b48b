// The FEN text of a mailbox position (placement, side, castling rights, en-passant square,
// counters "0 1"), so that a position reached on one board can be set up on the other.
#pragma once
#include <string>

#include "mailbox/board/position.h"

namespace quenfel::testing {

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
  if (!c[mailbox::E1] && !c[mailbox::H1]) rights += 'K';
  if (!c[mailbox::E1] && !c[mailbox::A1]) rights += 'Q';
  if (!c[mailbox::E8] && !c[mailbox::H8]) rights += 'k';
  if (!c[mailbox::E8] && !c[mailbox::A8]) rights += 'q';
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
