// Make and unmake of a move on the mailbox board: the squares, the piece lists, the pawn
// tables and the keys, updated in place; out of line (position.h declares them).
#include "mailbox/board/position.h"

namespace quenfel::mailbox {

using keys::count_kind, keys::piece_kind;

namespace {

// The rest of a castling once make_move (Back false) or unmake_move has done what every
// move does (and the king's key in make_move): the rook, then the king. In Chess960 the
// rook may start where the king ends or end where the king started, so the king is written
// last. Out of line and called last, so that every other move keeps its registers.
template <int Us, bool Back> [[gnu::noinline]] void finish_castling(Position& pos, Move m) {
  // Make and unmake share one body: Back swaps source and destination. The caller has already
  // emptied the king's origin (make) or destination (unmake), so this code only clears the rook's
  // cell.
  constexpr int Rook = Us | ROOK;
  SideBlock& own = side<Us>(pos);
  const int f = from_sq(m), t = to_sq(m);
  const int rook_from = castling_rook_from(m), rook_to = castling_rook_to(m);
  // Only the make direction changes the key, since unmake_move has already restored it from the
  // undo record. If the rook stays where it is, the two terms cancel.
  if constexpr (!Back) pos.key ^= ZobristPiece[piece_kind(Rook)][rook_from] ^ ZobristPiece[piece_kind(Rook)][rook_to];
  // Clear first, then write: a Chess960 rook may have the same source and destination, and the
  // opposite order would erase it.
  pos.board[Back ? rook_to : rook_from] = EMPTY;
  pos.board[Back ? rook_from : rook_to] = Rook;
  list_move(pos, own.rookList, Back ? rook_to : rook_from, Back ? rook_from : rook_to);
  own.kingSquare = Back ? f : t;
  pos.board[Back ? f : t] = Us | KING;
  pos.castleCounter[f] += Back ? -1 : 1;
}

}  // namespace

// The undo record keeps only what cannot be worked out backwards from the move word; board, lists,
// pawn tables and castling counters are reversed step by step in unmake_move. Every change here to
// one of those therefore needs its mirror there.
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

  // The history gets the key of the position being left, so this has to come before any key below
  // changes.
  pos.keyHistory[pos.ply++] = pos.key ^ pos.pawnKey;
  ++pos.rule50;
  pos.epSquare = NO_SQUARE;
  pos.lastCaptureSquare = NO_SQUARE;
  pos.sideToMove = Them;
  pos.key ^= ZobristSide;
  // Move 0 passes the turn: it names no piece, and its squares (0) are border cells.
  if (m == NO_MOVE) [[unlikely]]
    return;
  pos.board[f] = EMPTY;

  // The captured piece must leave its list before the mover arrives: listIndex[t] still holds its
  // slot, and list_move or list_append for the mover overwrites that entry.
  if (const int cap = captured_code(m)) {
    pos.rule50 = 0;
    pos.lastCaptureSquare = t;
    const int type = cap & 7;
    if (type == PAWN) {
      int s = t;
      // En passant: the captured pawn stands one step behind the destination. White taking on d6
      // (151) removes the pawn on d5 (135), and that cell has to be emptied here because the mover
      // never writes it.
      if (is_special(m)) {
        s = t - Up;
        pos.board[s] = EMPTY;
      }
      list_remove(pos, enemy.pawnCount, enemy.pawnList, s);
      enemy.pawnRankBits[s & 15] -= RankBit[s];
      // An enemy pawn advances by -Up, so it attacks s - Up - 1 and s - Up + 1; a black pawn on
      // 135 covers 118 and 120.
      --enemy.pawnAttackCount[s - Up - 1];
      --enemy.pawnAttackCount[s - Up + 1];
      pos.pawnKey ^= ZobristPiece[piece_kind(cap)][s];
      // The count has already dropped, so it names the entry that the last piece of this kind
      // added: going from eight pawns to seven removes entry 7. The material key thus stays the
      // XOR of entries 0 to count - 1 of each kind.
      pos.materialKey ^= ZobristCount[count_kind(cap)][enemy.pawnCount];
    } else {
      int& count = count_of(enemy, type);
      list_remove(pos, count, list_of(enemy, type), t);
      --enemy.officerCount;
      pos.key ^= ZobristPiece[piece_kind(cap)][t];
      pos.materialKey ^= ZobristCount[count_kind(cap)][count];
      // A rook taken at home never moved, so its square is marked here as well.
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
      // list_remove finds the pawn through listIndex[f], which is still valid although the board
      // cell is already empty.
      list_remove(pos, own.pawnCount, own.pawnList, f);
      pos.materialKey ^= ZobristCount[count_kind(OwnPawn)][own.pawnCount];
      pos.lastCaptureSquare = t;
      const int code = Us | promo;
      pos.key ^= ZobristPiece[piece_kind(code)][t];
      int& count = count_of(own, promo);
      // Here the count is read before the append, the counterpart of reading it after a removal.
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
      // The skipped square is recorded only if an enemy pawn attacks it. After e2-e4 (88 to 120)
      // that square is 104.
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
    // A counter, not a flag, so that unmaking is exact: a king that leaves e1 twice has 2 there,
    // and taking back the second departure leaves 1, still moved.
    ++pos.castleCounter[f];
  } else {
    const int code = Us | type;
    pos.key ^= ZobristPiece[piece_kind(code)][f] ^ ZobristPiece[piece_kind(code)][t];
    list_move(pos, list_of(own, type), f, t);
    pos.board[t] = code;
    if (type == ROOK) ++pos.castleCounter[f];
  }
}

// Runs in the reverse order of make_move: the mover goes back first, while listIndex[t] is still
// its own entry, and only then is the captured piece put on t.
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
      // The pawn tables at f are restored below for both kinds of pawn move; a promoted pawn never
      // entered them at t.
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
      // The piece returns at the end of its list, not in its old slot: a, b, c without a becomes
      // c, b and then c, b, a. List order may therefore differ after a make and unmake pair.
      list_append(pos, count_of(enemy, ctype), list_of(enemy, ctype), t);
      ++enemy.officerCount;
      pos.board[t] = cap;
      if (ctype == ROOK) --pos.castleCounter[t];
    }
  }
}

// The templates are defined only in this file, so other files link against these instantiations.
template void make_move<WHITE>(Position&, UndoRecord&, Move);
template void make_move<BLACK>(Position&, UndoRecord&, Move);
template void unmake_move<WHITE>(Position&, const UndoRecord&, Move);
template void unmake_move<BLACK>(Position&, const UndoRecord&, Move);

}  // namespace quenfel::mailbox
