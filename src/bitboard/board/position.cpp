#include "bitboard/board/position.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "core/random.h"
#include "eval/tables.h"

namespace quenfel::bitboard {

Key ZobristPiece[12][64];
Key ZobristEnPassant[64];
Key ZobristSide;
Key ZobristCount[10][16];

void init_zobrist() {
  CrtRandom rng(1);
  for (int sq = 0; sq < 64; ++sq) {
    for (int kind = 0; kind < 12; ++kind) ZobristPiece[kind][sq] = rng.random64();
    ZobristEnPassant[sq] = rng.random64();
  }
  ZobristSide = rng.random64();
  for (int k = 0; k < 16; ++k)
    for (int kind = 0; kind < 10; ++kind) ZobristCount[kind][k] = rng.random64();
}

void init_bitboard_tables() {
  init_square_tables();
  init_bitboard_masks();
  init_zobrist();
}

namespace {

// Zobrist piece kind of a code: white P..K = 0..5, black P..K = 6..11.
constexpr int piece_kind(int code) { return (code & 7) - 1 + ((code & BLACK) ? 6 : 0); }
// Count-key kind of a code without kings: white P..Q = 0..4, black P..Q = 5..9.
constexpr int count_kind(int code) { return (code & 7) - 1 + ((code & BLACK) ? 5 : 0); }

inline int& count_of(SideBlock& sb, int type) {
  switch (type) {
    case PAWN: return sb.pawnCount;
    case KNIGHT: return sb.knightCount;
    case BISHOP: return sb.bishopCount;
    case ROOK: return sb.rookCount;
    default: return sb.queenCount;
  }
}
inline Bitboard& pieces_of(SideBlock& sb, int type) {
  switch (type) {
    case PAWN: return sb.pawns;
    case KNIGHT: return sb.knights;
    case BISHOP: return sb.bishops;
    case ROOK: return sb.rooks;
    default: return sb.queens;
  }
}

}  // namespace

void recompute_position(Position& pos) {
  pos.pawnKey = pos.key = pos.materialKey = 0;
  for (SideBlock* sb : {&pos.white, &pos.black}) {
    *sb = SideBlock{};
    sb->kingSquare = NO_SQUARE;
  }
  for (int sq = 0; sq < 64; ++sq) {
    const int code = pos.board[sq];
    const int type = code & 7;
    if (type < PAWN || type > KING || (code & 24) == 0 || (code & 24) == 24) continue;
    SideBlock& sb = (code & WHITE) ? pos.white : pos.black;
    sb.all |= SetMask[sq];
    if (type == KING) {
      pos.key ^= ZobristPiece[piece_kind(code)][sq];
      sb.kingSquare = sq;
      continue;
    }
    int& count = count_of(sb, type);
    if (count < 16) pos.materialKey ^= ZobristCount[count_kind(code)][count];
    ++count;
    pieces_of(sb, type) |= SetMask[sq];
    if (type == PAWN) {
      pos.pawnKey ^= ZobristPiece[piece_kind(code)][sq];
    } else {
      pos.key ^= ZobristPiece[piece_kind(code)][sq];
      ++sb.officerCount;
    }
  }
  if (pos.sideToMove == WHITE) pos.key ^= ZobristSide;
}

void set_start_position(Position& pos) {
  static constexpr int back_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  for (int sq = 0; sq < 64; ++sq) {
    pos.board[sq] = EMPTY;
    pos.castleCounter[sq] = 0;
  }
  for (int f = 0; f < 8; ++f) {
    pos.board[f] = WHITE | back_rank[f];
    pos.board[8 + f] = WHITE_PAWN;
    pos.board[48 + f] = BLACK_PAWN;
    pos.board[56 + f] = BLACK | back_rank[f];
  }
  pos.epSquare = NO_SQUARE;
  pos.rule50 = 0;
  pos.lastCaptureSquare = NO_SQUARE;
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

// The set and the count of one kind of officer (or of the pawns), chosen at compile time.
template <int Type> inline Bitboard& pieces(SideBlock& sb) {
  if constexpr (Type == PAWN) return sb.pawns;
  else if constexpr (Type == KNIGHT) return sb.knights;
  else if constexpr (Type == BISHOP) return sb.bishops;
  else if constexpr (Type == ROOK) return sb.rooks;
  else return sb.queens;
}
template <int Type> inline int& count(SideBlock& sb) {
  if constexpr (Type == PAWN) return sb.pawnCount;
  else if constexpr (Type == KNIGHT) return sb.knightCount;
  else if constexpr (Type == BISHOP) return sb.bishopCount;
  else if constexpr (Type == ROOK) return sb.rookCount;
  else return sb.queenCount;
}

// make_move's steps for a knight, bishop, rook or queen: the enemy one taken on t (ZT and
// CT are the enemy's first Zobrist and count kinds), and the own one moved from f to t.
template <int Type, int ZT, int CT>
inline void take_officer(Position& pos, SideBlock& them, Key& key, int t, Bitboard toBB) {
  pieces<Type>(them) ^= toBB;
  them.all ^= toBB;
  them.officerCount--;
  key ^= ZobristPiece[ZT + Type - 1][t];
  pos.materialKey ^= ZobristCount[CT + Type - 1][--count<Type>(them)];
  if constexpr (Type == ROOK) pos.castleCounter[t]++;
}
template <int Us, int Type, int ZU>
inline void move_officer(Position& pos, SideBlock& us, Key& key, int f, int t, Bitboard fromBB, Bitboard toBB) {
  key ^= ZobristPiece[ZU + Type - 1][f] ^ ZobristPiece[ZU + Type - 1][t];
  pieces<Type>(us) ^= fromBB | toBB;
  pos.board[t] = Us | Type;
  if constexpr (Type == ROOK) pos.castleCounter[f]++;
}
// And unmake_move's: the own one back on f, the enemy one back in its set and count (its
// square and the shared counts are the caller's).
template <int Us, int Type> inline void unmove_officer(Position& pos, SideBlock& us, int f, Bitboard fromBB, Bitboard toBB) {
  pieces<Type>(us) ^= fromBB | toBB;
  pos.board[f] = Us | Type;
  if constexpr (Type == ROOK) pos.castleCounter[f]--;
}
template <int Type> inline void untake_officer(Position& pos, SideBlock& them, int t, Bitboard toBB) {
  pieces<Type>(them) |= toBB;
  count<Type>(them)++;
  if constexpr (Type == ROOK) pos.castleCounter[t]--;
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

template <int Us> void make_move(Position& pos, UndoRecord& undo, Move m) {
  constexpr int Them = Us ^ 24;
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
      case KNIGHT: take_officer<KNIGHT, ZT, CT>(pos, them, key, t, toBB); break;
      case BISHOP: take_officer<BISHOP, ZT, CT>(pos, them, key, t, toBB); break;
      case ROOK: take_officer<ROOK, ZT, CT>(pos, them, key, t, toBB); break;
      default: take_officer<QUEEN, ZT, CT>(pos, them, key, t, toBB); break;
    }
  }

  us.all ^= fromBB | toBB;
  switch (moving_type(m)) {
    case PAWN:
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
      break;
    case KNIGHT: move_officer<Us, KNIGHT, ZU>(pos, us, key, f, t, fromBB, toBB); break;
    case BISHOP: move_officer<Us, BISHOP, ZU>(pos, us, key, f, t, fromBB, toBB); break;
    case ROOK: move_officer<Us, ROOK, ZU>(pos, us, key, f, t, fromBB, toBB); break;
    case QUEEN: move_officer<Us, QUEEN, ZU>(pos, us, key, f, t, fromBB, toBB); break;
    default:  // king
      key ^= ZobristPiece[ZU + 5][f] ^ ZobristPiece[ZU + 5][t];
      if (is_special(m)) [[unlikely]]
        return finish_castling<Us, false>(pos, m, key);
      us.kingSquare = t;
      pos.board[t] = Us | KING;
      pos.castleCounter[f]++;
      break;
  }
  pos.key = key;
}

template <int Us> void unmake_move(Position& pos, const UndoRecord& undo, Move m) {
  constexpr int Them = Us ^ 24;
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
  switch (moving_type(m)) {
    case PAWN:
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
      break;
    case KNIGHT: unmove_officer<Us, KNIGHT>(pos, us, f, fromBB, toBB); break;
    case BISHOP: unmove_officer<Us, BISHOP>(pos, us, f, fromBB, toBB); break;
    case ROOK: unmove_officer<Us, ROOK>(pos, us, f, fromBB, toBB); break;
    case QUEEN: unmove_officer<Us, QUEEN>(pos, us, f, fromBB, toBB); break;
    default:  // king
      if (is_special(m)) [[unlikely]]
        return finish_castling<Us, true>(pos, m, 0);  // a castling captures nothing
      us.kingSquare = f;
      pos.board[f] = Us | KING;
      pos.castleCounter[f]--;
      break;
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
      case KNIGHT: untake_officer<KNIGHT>(pos, them, t, toBB); break;
      case BISHOP: untake_officer<BISHOP>(pos, them, t, toBB); break;
      case ROOK: untake_officer<ROOK>(pos, them, t, toBB); break;
      default: untake_officer<QUEEN>(pos, them, t, toBB); break;
    }
    them.all |= toBB;
    them.officerCount++;
    pos.board[t] = cap;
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
  pos.epSquare = NO_SQUARE;
  pos.rule50 = 0;
  pos.lastCaptureSquare = NO_SQUARE;
  pos.keyHistory[pos.ply++] = pos.key ^ pos.pawnKey;
  pos.sideToMove = Us ^ 24;
  pos.key ^= ZobristSide;
}

template <int Us> void unmake_null_move(Position& pos, const NullUndo& undo) {
  pos.epSquare = undo.epSquare;
  pos.rule50 = undo.rule50;
  pos.lastCaptureSquare = undo.lastCaptureSquare;
  pos.key = undo.key;
  pos.ply--;
  pos.sideToMove = Us;
}

template void make_null_move<WHITE>(Position&, NullUndo&);
template void make_null_move<BLACK>(Position&, NullUndo&);
template void unmake_null_move<WHITE>(Position&, const NullUndo&);
template void unmake_null_move<BLACK>(Position&, const NullUndo&);

void trim_history(Position& pos, int keep) {
  if (keep < 0) keep = 0;
  if (pos.ply <= keep) return;
  std::memmove(pos.keyHistory, pos.keyHistory + (pos.ply - keep), sizeof(Key) * keep);
  pos.ply = keep;
}

// The piece on the origin (0 for an empty square) and the destination. Move 0 names a1 as
// both squares; it gets entry 0 whatever stands on a1, as on the mailbox board, where its
// origin is off the board.
int history_index(const Position& pos, Move m) {
  if (m == Move{}) return 0;
  return eval::HistoryPiece[pos.board[from_sq(m)]] * 64 + to_sq(m);
}

}  // namespace quenfel::bitboard
