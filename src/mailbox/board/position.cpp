#include "mailbox/board/position.h"

#include <cstring>
#include <initializer_list>

#include "core/random.h"
#include "eval/tables.h"

namespace quenfel::mailbox {

Key ZobristPiece[12][256];
Key ZobristEnPassant[256];
Key ZobristSide;
Key ZobristCount[10][16];

namespace {

// Zobrist kind of a piece code: white P..K = 0..5, black P..K = 6..11.
inline int piece_kind(int code) { return (code & 7) - 1 + ((code & BLACK) ? 6 : 0); }
// Count-key kind: white P..Q = 0..4, black P..Q = 5..9.
inline int count_kind(int code) { return (code & 7) - 1 + ((code & BLACK) ? 5 : 0); }

inline int& count_of(SideBlock& sb, int type) {
  switch (type) {
    case PAWN: return sb.pawnCount;
    case KNIGHT: return sb.knightCount;
    case BISHOP: return sb.bishopCount;
    case ROOK: return sb.rookCount;
    default: return sb.queenCount;
  }
}
inline int* list_of(SideBlock& sb, int type) {
  switch (type) {
    case PAWN: return sb.pawnList;
    case KNIGHT: return sb.knightList;
    case BISHOP: return sb.bishopList;
    case ROOK: return sb.rookList;
    default: return sb.queenList;
  }
}

inline void list_append(Position& pos, int& count, int* list, int s) {
  pos.listIndex[s] = count;
  list[count++] = s;
}

// The last entry moves into the freed slot.
inline void list_remove(Position& pos, int& count, int* list, int s) {
  const int last = list[--count];
  const int slot = pos.listIndex[s];
  list[slot] = last;
  pos.listIndex[last] = slot;
}

inline void list_move(Position& pos, int* list, int from, int to) {
  pos.listIndex[to] = pos.listIndex[from];
  list[pos.listIndex[to]] = to;
}

// The rest of a castling once make_move (Back false) or unmake_move has done what every
// move does (and the king's key in make_move): the rook, then the king. In Chess960 the
// rook may start where the king ends or end where the king started, so the king is written
// last. Out of line and called last, so that every other move keeps its registers.
template <int Us, bool Back> [[gnu::noinline]] void finish_castling(Position& pos, Move m) {
  constexpr int Rook = Us | ROOK;
  SideBlock& own = side<Us>(pos);
  const int f = from_sq(m), t = to_sq(m);
  const int rook_from = castling_rook_from(m), rook_to = castling_rook_to(m);
  if constexpr (!Back) pos.key ^= ZobristPiece[piece_kind(Rook)][rook_from] ^ ZobristPiece[piece_kind(Rook)][rook_to];
  pos.board[Back ? rook_to : rook_from] = EMPTY;
  pos.board[Back ? rook_from : rook_to] = Rook;
  list_move(pos, own.rookList, Back ? rook_to : rook_from, Back ? rook_from : rook_to);
  own.kingSquare = Back ? f : t;
  pos.board[Back ? f : t] = Us | KING;
  pos.castleCounter[f] += Back ? -1 : 1;
}

}  // namespace

void init_zobrist() {
  CrtRandom rng(1);
  for (int sq = 0; sq < 256; ++sq) {
    for (int kind = 0; kind < 12; ++kind) ZobristPiece[kind][sq] = rng.random64();
    ZobristEnPassant[sq] = rng.random64();
  }
  ZobristSide = ZobristEnPassant[0];
  for (int k = 0; k < 16; ++k)
    for (int kind = 0; kind < 10; ++kind) ZobristCount[kind][k] = rng.random64();
}

void set_start_position(Position& pos) {
  for (int s = 0; s < 256; ++s) {
    pos.board[s] = on_board(s) ? EMPTY : OFFBOARD;
    pos.castleCounter[s] = 0;
    pos.listIndex[s] = 0;
  }
  static constexpr int back[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP, WHITE_QUEEN,
                                  WHITE_KING, WHITE_BISHOP, WHITE_KNIGHT, WHITE_ROOK};
  for (int f = 0; f < 8; ++f) {
    pos.board[A1 + f] = back[f];
    pos.board[A2 + f] = WHITE_PAWN;
    pos.board[A7 + f] = BLACK_PAWN;
    pos.board[A8 + f] = back[f] ^ WHITE ^ BLACK;
  }
  pos.epSquare = 0;
  pos.rule50 = 0;
  pos.lastCaptureSquare = 0;
  pos.ply = 0;
  pos.sideToMove = WHITE;
  set_standard_castle_homes(pos);
  recompute_position(pos);
}

void set_standard_castle_homes(Position& pos) {
  pos.castleHome[0] = STANDARD_CASTLE_HOME[0];
  pos.castleHome[1] = STANDARD_CASTLE_HOME[1];
  pos.chess960 = 0;
}

void clear_board(Position& pos) {
  for (int s = 0; s < 256; ++s) {
    pos.board[s] = on_board(s) ? EMPTY : OFFBOARD;
    pos.castleCounter[s] = 1;
    pos.listIndex[s] = 0;
  }
}

void recompute_position(Position& pos) {
  pos.pawnKey = pos.key = pos.materialKey = 0;
  for (SideBlock* sb : {&pos.white, &pos.black}) {
    sb->officerCount = sb->pawnCount = sb->knightCount = sb->bishopCount = sb->rookCount =
        sb->queenCount = 0;
    sb->kingSquare = 0;
    std::memset(sb->pawnRankBits, 0, sizeof sb->pawnRankBits);
    std::memset(sb->pawnAttackCount, 0, sizeof sb->pawnAttackCount);
  }
  for (int sq = 0; sq < 256; ++sq) {
    const int code = pos.board[sq];
    if (code == EMPTY || code == OFFBOARD || !on_board(sq)) continue;
    SideBlock& sb = (code & WHITE) ? pos.white : pos.black;
    const int type = code & 7;
    if (type == PAWN) {
      pos.pawnKey ^= ZobristPiece[piece_kind(code)][sq];
      pos.materialKey ^= ZobristCount[count_kind(code)][sb.pawnCount];
      list_append(pos, sb.pawnCount, sb.pawnList, sq);
      sb.pawnRankBits[sq & 15] += RankBit[sq];
      if (code & WHITE) {
        ++sb.pawnAttackCount[sq + 15];
        ++sb.pawnAttackCount[sq + 17];
      } else {
        ++sb.pawnAttackCount[sq - 17];
        ++sb.pawnAttackCount[sq - 15];
      }
    } else if (type == KING) {
      pos.key ^= ZobristPiece[piece_kind(code)][sq];
      sb.kingSquare = sq;
    } else {
      pos.key ^= ZobristPiece[piece_kind(code)][sq];
      int& count = count_of(sb, type);
      pos.materialKey ^= ZobristCount[count_kind(code)][count];
      list_append(pos, count, list_of(sb, type), sq);
      ++sb.officerCount;
    }
  }
  if (pos.sideToMove == WHITE) pos.key ^= ZobristSide;
}

template <int Us> void make_move(Position& pos, UndoRecord& undo, Move m) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 16 : -16;
  constexpr int OwnPawn = Us | PAWN;
  SideBlock& own = side<Us>(pos);
  SideBlock& enemy = side<Them>(pos);
  const int f = from_sq(m), t = to_sq(m);

  undo.epSquare = pos.epSquare;
  undo.rule50 = pos.rule50;
  undo.lastCaptureSquare = pos.lastCaptureSquare;
  undo.pawnKey = pos.pawnKey;
  undo.key = pos.key;
  undo.materialKey = pos.materialKey;

  pos.keyHistory[pos.ply++] = pos.key ^ pos.pawnKey;
  ++pos.rule50;
  pos.epSquare = 0;
  pos.lastCaptureSquare = 0;
  pos.sideToMove = Them;
  pos.key ^= ZobristSide;
  // Move 0 passes the turn: it names no piece, and its squares (0) are border cells.
  if (m == NO_MOVE) [[unlikely]]
    return;
  pos.board[f] = EMPTY;

  if (const int cap = captured_code(m)) {
    pos.rule50 = 0;
    pos.lastCaptureSquare = t;
    const int type = cap & 7;
    if (type == PAWN) {
      int s = t;
      if (is_special(m)) {
        s = t - Up;
        pos.board[s] = EMPTY;
      }
      list_remove(pos, enemy.pawnCount, enemy.pawnList, s);
      enemy.pawnRankBits[s & 15] -= RankBit[s];
      --enemy.pawnAttackCount[s - Up - 1];
      --enemy.pawnAttackCount[s - Up + 1];
      pos.pawnKey ^= ZobristPiece[piece_kind(cap)][s];
      pos.materialKey ^= ZobristCount[count_kind(cap)][enemy.pawnCount];
    } else {
      int& count = count_of(enemy, type);
      list_remove(pos, count, list_of(enemy, type), t);
      --enemy.officerCount;
      pos.key ^= ZobristPiece[piece_kind(cap)][t];
      pos.materialKey ^= ZobristCount[count_kind(cap)][count];
      if (type == ROOK) ++pos.castleCounter[t];
    }
  }

  const int type = moving_type(m);
  if (type == PAWN) {
    pos.pawnKey ^= ZobristPiece[piece_kind(OwnPawn)][f];
    pos.rule50 = 0;
    own.pawnRankBits[f & 15] -= RankBit[f];
    --own.pawnAttackCount[f + Up - 1];
    --own.pawnAttackCount[f + Up + 1];
    if (const int promo = promotion_type(m)) {
      list_remove(pos, own.pawnCount, own.pawnList, f);
      pos.materialKey ^= ZobristCount[count_kind(OwnPawn)][own.pawnCount];
      pos.lastCaptureSquare = t;
      const int code = Us | promo;
      pos.key ^= ZobristPiece[piece_kind(code)][t];
      int& count = count_of(own, promo);
      pos.materialKey ^= ZobristCount[count_kind(code)][count];
      list_append(pos, count, list_of(own, promo), t);
      ++own.officerCount;
      pos.board[t] = code;
    } else {
      pos.pawnKey ^= ZobristPiece[piece_kind(OwnPawn)][t];
      list_move(pos, own.pawnList, f, t);
      own.pawnRankBits[t & 15] += RankBit[t];
      ++own.pawnAttackCount[t + Up - 1];
      ++own.pawnAttackCount[t + Up + 1];
      pos.board[t] = OwnPawn;
      if (t - f == 2 * Up && enemy.pawnAttackCount[f + Up] >= 1) {
        pos.key ^= ZobristEnPassant[f + Up];
        pos.epSquare = f + Up;
      }
    }
  } else if (type == KING) {
    constexpr int King = Us | KING;
    pos.key ^= ZobristPiece[piece_kind(King)][f] ^ ZobristPiece[piece_kind(King)][t];
    if (is_special(m)) [[unlikely]]
      return finish_castling<Us, false>(pos, m);
    own.kingSquare = t;
    pos.board[t] = King;
    ++pos.castleCounter[f];
  } else {
    const int code = Us | type;
    pos.key ^= ZobristPiece[piece_kind(code)][f] ^ ZobristPiece[piece_kind(code)][t];
    list_move(pos, list_of(own, type), f, t);
    pos.board[t] = code;
    if (type == ROOK) ++pos.castleCounter[f];
  }
}

template <int Us> void unmake_move(Position& pos, const UndoRecord& undo, Move m) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 16 : -16;
  constexpr int OwnPawn = Us | PAWN;
  SideBlock& own = side<Us>(pos);
  SideBlock& enemy = side<Them>(pos);
  const int f = from_sq(m), t = to_sq(m);

  pos.epSquare = undo.epSquare;
  pos.rule50 = undo.rule50;
  pos.lastCaptureSquare = undo.lastCaptureSquare;
  pos.pawnKey = undo.pawnKey;
  pos.key = undo.key;
  pos.materialKey = undo.materialKey;
  --pos.ply;
  pos.sideToMove = Us;
  if (m == NO_MOVE) [[unlikely]]
    return;
  pos.board[t] = EMPTY;

  const int type = moving_type(m);
  if (type == PAWN) {
    if (const int promo = promotion_type(m)) {
      list_append(pos, own.pawnCount, own.pawnList, f);
      list_remove(pos, count_of(own, promo), list_of(own, promo), t);
      --own.officerCount;
    } else {
      list_move(pos, own.pawnList, t, f);
      own.pawnRankBits[t & 15] -= RankBit[t];
      --own.pawnAttackCount[t + Up - 1];
      --own.pawnAttackCount[t + Up + 1];
    }
    own.pawnRankBits[f & 15] += RankBit[f];
    ++own.pawnAttackCount[f + Up - 1];
    ++own.pawnAttackCount[f + Up + 1];
    pos.board[f] = OwnPawn;
  } else if (type == KING) {
    if (is_special(m)) [[unlikely]]
      return finish_castling<Us, true>(pos, m);  // a castling captures nothing
    own.kingSquare = f;
    pos.board[f] = Us | KING;
    --pos.castleCounter[f];
  } else {
    list_move(pos, list_of(own, type), t, f);
    pos.board[f] = Us | type;
    if (type == ROOK) --pos.castleCounter[f];
  }

  if (const int cap = captured_code(m)) {
    const int ctype = cap & 7;
    if (ctype == PAWN) {
      const int s = is_special(m) ? t - Up : t;
      list_append(pos, enemy.pawnCount, enemy.pawnList, s);
      enemy.pawnRankBits[s & 15] += RankBit[s];
      ++enemy.pawnAttackCount[s - Up - 1];
      ++enemy.pawnAttackCount[s - Up + 1];
      pos.board[s] = cap;
    } else {
      list_append(pos, count_of(enemy, ctype), list_of(enemy, ctype), t);
      ++enemy.officerCount;
      pos.board[t] = cap;
      if (ctype == ROOK) --pos.castleCounter[t];
    }
  }
}

template void make_move<WHITE>(Position&, UndoRecord&, Move);
template void make_move<BLACK>(Position&, UndoRecord&, Move);
template void unmake_move<WHITE>(Position&, const UndoRecord&, Move);
template void unmake_move<BLACK>(Position&, const UndoRecord&, Move);

template <int Us> void make_null_move(Position& pos, NullUndo& undo) {
  undo.epSquare = pos.epSquare;
  undo.rule50 = pos.rule50;
  undo.lastCaptureSquare = pos.lastCaptureSquare;
  undo.key = pos.key;
  pos.epSquare = 0;
  pos.rule50 = 0;
  pos.lastCaptureSquare = 0;
  pos.keyHistory[pos.ply++] = pos.key ^ pos.pawnKey;
  pos.sideToMove = opposite(Us);
  pos.key ^= ZobristSide;
}

template <int Us> void unmake_null_move(Position& pos, const NullUndo& undo) {
  --pos.ply;
  pos.epSquare = undo.epSquare;
  pos.rule50 = undo.rule50;
  pos.lastCaptureSquare = undo.lastCaptureSquare;
  pos.sideToMove = Us;
  pos.key = undo.key;
}

template void make_null_move<WHITE>(Position&, NullUndo&);
template void make_null_move<BLACK>(Position&, NullUndo&);
template void unmake_null_move<WHITE>(Position&, const NullUndo&);
template void unmake_null_move<BLACK>(Position&, const NullUndo&);

void trim_history(Position& pos, int keep) { keys::trim_history(pos, keep); }

// The piece on the origin (0 for anything else, so move 0, whose origin is off the board,
// lands on entry 0) and the destination in a1 = 0 .. h8 = 63 numbering.
int history_index(const Position& pos, Move m) {
  return eval::HistoryPiece[pos.board[from_sq(m)]] * 64 + Square64[to_sq(m)];
}

}  // namespace quenfel::mailbox
