// Make and unmake of a move on the 64-square board: inline templates, so that the hot loops
// (search, quiescence, the speed count) can have them without a call. Read through position.h.
#pragma once
#include <cstddef>
#include <cstring>

#include "bitboard/board/position.h"

namespace quenfel::bitboard {

// The set and the count of a piece type (PAWN..QUEEN) chosen at run time: a table of member
// pointers, one load and no branch.
inline int& count_of(SideBlock& sb, int type) {
  static constexpr int SideBlock::*counts[] = {nullptr, &SideBlock::pawnCount, &SideBlock::knightCount,
                                               &SideBlock::bishopCount, &SideBlock::rookCount,
                                               &SideBlock::queenCount};
  return sb.*counts[type];
}
inline Bitboard& pieces_of(SideBlock& sb, int type) {
  static constexpr Bitboard SideBlock::*sets[] = {nullptr, &SideBlock::pawns, &SideBlock::knights,
                                                  &SideBlock::bishops, &SideBlock::rooks, &SideBlock::queens};
  return sb.*sets[type];
}

// The rest of a castling once make_move (Back false) or unmake_move has done what every
// move does (the king's origin and target toggled in the set of all pieces, its target
// emptied on the way back): the rook, then the king, and make_move's key. In Chess960 either
// piece may stay where it is, or the rook start where the king ends: the sets change by
// exclusive or, a king that stays gets its square back in the set of all pieces, and the
// king is written last. Out of line and called last, so that every other move keeps its
// registers.
template <int Us, bool Back> [[gnu::noinline]] void finish_castling(Position& pos, Move m, Key key) {
  constexpr int ZU = Us == WHITE ? 0 : 6;
  SideBlock& us = side<Us>(pos);
  const int f = from_sq(m), t = to_sq(m);
  const int rook_from = castling_rook_from(m), rook_to = castling_rook_to(m);
  const Bitboard rookBB = SetMask[rook_from] ^ SetMask[rook_to];
  us.rooks ^= rookBB;
  us.all ^= rookBB ^ (SetMask[f] & SetMask[t]);
  pos.board[Back ? rook_to : rook_from] = EMPTY;
  pos.board[Back ? rook_from : rook_to] = Us | ROOK;
  const int king = Back ? f : t;
  us.kingSquare = king;
  pos.board[king] = Us | KING;
  if constexpr (Back) {
    pos.castleCounter[f]--;
  } else {
    pos.castleCounter[f]++;
    pos.key = key ^ ZobristPiece[ZU + 3][rook_from] ^ ZobristPiece[ZU + 3][rook_to];
  }
}

static_assert(offsetof(Position, rule50) == offsetof(Position, epSquare) + sizeof(int) &&
              offsetof(Position, lastCaptureSquare) == offsetof(Position, rule50) + sizeof(int));
static_assert(offsetof(UndoRecord, rule50) == offsetof(UndoRecord, epSquare) + sizeof(int) &&
              offsetof(UndoRecord, lastCaptureSquare) == offsetof(UndoRecord, rule50) + sizeof(int));

template <int Us> inline void make_move(Position& pos, UndoRecord& undo, Move m) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 8 : -8;
  constexpr int ZU = Us == WHITE ? 0 : 6;  // own Zobrist kinds
  constexpr int ZT = 6 - ZU;               // enemy Zobrist kinds
  constexpr int CU = Us == WHITE ? 0 : 5;  // own count kinds
  constexpr int CT = 5 - CU;
  const Bitboard* const OwnPawnAttacks = Us == WHITE ? WhitePawnAttacks : BlackPawnAttacks;

  SideBlock& us = side<Us>(pos);
  SideBlock& them = side<Them>(pos);
  const int f = from_sq(m), t = to_sq(m);
  const Bitboard fromBB = SetMask[f], toBB = SetMask[t];

  // The three counters go as one block both ways, so that unmake stores them with the
  // same widths that the next make loads them with (mismatched widths stall the load).
  std::memcpy(reinterpret_cast<char*>(&undo) + offsetof(UndoRecord, epSquare),
              reinterpret_cast<const char*>(&pos) + offsetof(Position, epSquare), 3 * sizeof(int));
  undo.pawnKey = pos.pawnKey;
  undo.key = pos.key;
  undo.materialKey = pos.materialKey;

  pos.keyHistory[pos.ply++] = pos.key ^ pos.pawnKey;
  pos.rule50++;
  pos.epSquare = NO_SQUARE;
  pos.lastCaptureSquare = NO_SQUARE;
  pos.sideToMove = Them;
  Key key = pos.key ^ ZobristSide;
  // Move 0 passes the turn: it names no piece, and its squares (0) are a1.
  if (m == NO_MOVE) [[unlikely]] {
    pos.key = key;
    return;
  }
  pos.board[f] = EMPTY;

  if (const int cap = captured_code(m)) {
    pos.rule50 = 0;
    pos.lastCaptureSquare = t;
    switch (cap & 7) {
      case PAWN: {
        int victim = t;
        if (is_special(m)) {
          victim = t - Up;
          pos.board[victim] = EMPTY;
        }
        them.pawns ^= SetMask[victim];
        them.all ^= SetMask[victim];
        pos.pawnKey ^= ZobristPiece[ZT][victim];
        pos.materialKey ^= ZobristCount[CT][--them.pawnCount];
        break;
      }
      default: {  // a knight, bishop, rook or queen
        const int taken = cap & 7;
        pieces_of(them, taken) ^= toBB;
        them.all ^= toBB;
        them.officerCount--;
        key ^= ZobristPiece[ZT + taken - 1][t];
        pos.materialKey ^= ZobristCount[CT + taken - 1][--count_of(them, taken)];
        pos.castleCounter[t] += taken == ROOK;
        break;
      }
    }
  }

  us.all ^= fromBB | toBB;
  // Pawns and kings have steps of their own; the four officers share one path, indexed by
  // type (a branch on four types mispredicts more than it saves).
  const int type = moving_type(m);
  if (type == PAWN) {
    pos.pawnKey ^= ZobristPiece[ZU][f];
    pos.rule50 = 0;
    us.pawns ^= fromBB;
    if (const int promo = promotion_type(m)) {
      pos.materialKey ^= ZobristCount[CU][--us.pawnCount];
      pos.lastCaptureSquare = t;
      key ^= ZobristPiece[ZU + promo - 1][t];
      pos.materialKey ^= ZobristCount[CU + promo - 1][count_of(us, promo)++];
      pieces_of(us, promo) |= toBB;
      us.officerCount++;
      pos.board[t] = Us | promo;
    } else {
      pos.pawnKey ^= ZobristPiece[ZU][t];
      us.pawns ^= toBB;
      pos.board[t] = Us | PAWN;
      if (t - f == 2 * Up && (them.pawns & OwnPawnAttacks[f + Up])) {
        pos.epSquare = f + Up;
        key ^= ZobristEnPassant[f + Up];
      }
    }
  } else if (type == KING) {
    key ^= ZobristPiece[ZU + 5][f] ^ ZobristPiece[ZU + 5][t];
    if (is_special(m)) [[unlikely]]
      return finish_castling<Us, false>(pos, m, key);
    us.kingSquare = t;
    pos.board[t] = Us | KING;
    pos.castleCounter[f]++;
  } else {
    key ^= ZobristPiece[ZU + type - 1][f] ^ ZobristPiece[ZU + type - 1][t];
    pieces_of(us, type) ^= fromBB | toBB;
    pos.board[t] = Us | type;
    pos.castleCounter[f] += type == ROOK;
  }
  pos.key = key;
}

template <int Us> inline void unmake_move(Position& pos, const UndoRecord& undo, Move m) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 8 : -8;

  SideBlock& us = side<Us>(pos);
  SideBlock& them = side<Them>(pos);
  const int f = from_sq(m), t = to_sq(m);
  const Bitboard fromBB = SetMask[f], toBB = SetMask[t];

  std::memcpy(reinterpret_cast<char*>(&pos) + offsetof(Position, epSquare),
              reinterpret_cast<const char*>(&undo) + offsetof(UndoRecord, epSquare), 3 * sizeof(int));
  pos.pawnKey = undo.pawnKey;
  pos.key = undo.key;
  pos.materialKey = undo.materialKey;
  pos.ply--;
  pos.sideToMove = Us;
  if (m == NO_MOVE) [[unlikely]]
    return;
  pos.board[t] = EMPTY;

  us.all ^= fromBB | toBB;
  const int type = moving_type(m);
  if (type == PAWN) {
    if (const int promo = promotion_type(m)) {
      count_of(us, promo)--;
      pieces_of(us, promo) ^= toBB;
      us.officerCount--;
      us.pawnCount++;
      us.pawns ^= fromBB;
    } else {
      us.pawns ^= fromBB | toBB;
    }
    pos.board[f] = Us | PAWN;
  } else if (type == KING) {
    if (is_special(m)) [[unlikely]]
      return finish_castling<Us, true>(pos, m, 0);  // a castling captures nothing
    us.kingSquare = f;
    pos.board[f] = Us | KING;
    pos.castleCounter[f]--;
  } else {
    pieces_of(us, type) ^= fromBB | toBB;
    pos.board[f] = Us | type;
    pos.castleCounter[f] -= type == ROOK;
  }

  if (const int cap = captured_code(m)) {
    switch (cap & 7) {
      case PAWN: {
        int victim = t;
        if (is_special(m)) victim = t - Up;
        them.pawns |= SetMask[victim];
        them.all |= SetMask[victim];
        them.pawnCount++;
        pos.board[victim] = cap;
        return;
      }
      default: {
        const int taken = cap & 7;
        pieces_of(them, taken) |= toBB;
        count_of(them, taken)++;
        pos.castleCounter[t] -= taken == ROOK;
        break;
      }
    }
    them.all |= toBB;
    them.officerCount++;
    pos.board[t] = cap;
  }
}

// The full key after an ordinary move, where the search prefetches (core/keys.h).
template <int Us> inline Key key_after(const Position& pos, Move m) {
  return keys::after_move<Us>(full_key(pos), ZobristSide, ZobristPiece, m);
}

}  // namespace quenfel::bitboard
