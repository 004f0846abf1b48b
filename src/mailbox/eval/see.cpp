// Static exchange evaluation on the mailbox board with one attacker stack per side. The rules
// of the exchange are those of eval/see.h; only finding the capturers is this board's own
// (stacks filled by walks along the lines here, attack sets on the bitboard board).
#include "mailbox/board/geometry.h"
#include "eval/see.h"
#include "mailbox/eval/evaluate.h"
#include "mailbox/movegen/movegen.h"

namespace quenfel::mailbox {

namespace {

// Squares of the pieces attacking one square, cheapest on top (the end of the array).
struct AttackerStack {
  int squares[32];
  int count = 0;

  void push(int sq) { squares[count++] = sq; }
  // Into its place by piece code: above every entry of the same or a higher code.
  void insert(const int* board, int sq) {
    int code = board[sq];
    int i = count++;
    while (i > 0 && board[squares[i - 1]] < code) {
      squares[i] = squares[i - 1];
      --i;
    }
    squares[i] = sq;
  }
  int pop() { return squares[--count]; }
};

// The exchange on square t for a move of Us; "them" are the defenders of t.
template <int Us> class Exchange {
 public:
  static constexpr int Them = opposite(Us);

  Exchange(const Position& pos, int t) : pos_(pos), board_(pos.board), t_(t) {}

  // The interface of eval::exchange.
  // A defender of t, or one behind the mover (of type, from f) on its line to t.
  bool defended(int f, int type) {
    push_attackers<Them>(0);
    if (them_.count != 0) return true;
    if (type == KNIGHT) return false;
    const int b = behind(f);
    return b != 0 && colour_of(board_[b]) == Them && PieceReach(board_[b], b - t_) != 0;
  }
  int standing() const { return SeeValue[board_[t_]]; }
  void join_mover_side(int f, int type) {
    push_attackers<Us>(f);
    if (type != KNIGHT) xray(f);
  }

  // Pushes the pieces of By that attack t, the king first and the pawns last, leaving out
  // the piece on skip (the moving piece).
  template <int By> void push_attackers(int skip) {
    constexpr int Up = By == WHITE ? 16 : -16;  // the attacking pawns stand one rank behind t
    AttackerStack& stack = stack_of<By>();
    const SideBlock& s = side<By>(pos_);
    if (s.kingSquare != skip && KingStep[s.kingSquare - t_] != 0) stack.push(s.kingSquare);
    push_sliders(stack, s.queenCount, s.queenList, QueenStep, skip);
    push_sliders(stack, s.rookCount, s.rookList, RookStep, skip);
    push_sliders(stack, s.bishopCount, s.bishopList, BishopStep, skip);
    for (int i = 0; i < s.knightCount; ++i) {
      int sq = s.knightList[i];
      if (sq != skip && KnightStep[t_ - sq] != 0) stack.push(sq);
    }
    if (s.pawnAttackCount[t_] >= 1) {
      // White's defenders of a white move's target sit on t + 15 and t + 17 (seen from
      // Black: t - 17 and t - 15); its own pawns on t - 15 and t - 17.
      constexpr int First = By == Us ? -Up + 1 : -Up - 1;
      constexpr int Second = By == Us ? -Up - 1 : -Up + 1;
      if (t_ + First != skip && board_[t_ + First] == (By | PAWN)) stack.push(t_ + First);
      if (t_ + Second != skip && board_[t_ + Second] == (By | PAWN)) stack.push(t_ + Second);
    }
  }

  // The first piece behind a (seen from t), 0 when the walk meets the border.
  int behind(int a) const {
    const int step = AnyStep[t_ - a];
    int u = a + step;
    while (board_[u] == EMPTY) u += step;
    return board_[u] == OFFBOARD ? 0 : u;
  }

  // A piece behind a that reaches t through it joins its side's stack.
  void xray(int a) {
    int b = behind(a);
    if (b == 0 || PieceReach(board_[b], b - t_) == 0) return;
    if (colour_of(board_[b]) == Us) us_.insert(board_, b); else them_.insert(board_, b);
  }

  // The interface of eval::see_swap.
  bool them_has() const { return them_.count != 0; }
  bool us_has() const { return us_.count != 0; }
  eval::Recapture them_capture() { return capture<Them>(them_, last_them_); }
  eval::Recapture us_capture() { return capture<Us>(us_, last_us_); }
  void them_xray() {
    if (piece_type_of(board_[last_them_]) != KNIGHT) xray(last_them_);
  }
  void us_xray() {
    if (piece_type_of(board_[last_us_]) != KNIGHT) xray(last_us_);
  }

 private:
  template <int By> AttackerStack& stack_of() {
    if constexpr (By == Us) return us_; else return them_;
  }

  void push_sliders(AttackerStack& stack, int count, const int* list, const std::int8_t* step_table, int skip) {
    for (int i = 0; i < count; ++i) {
      int sq = list[i];
      if (sq == skip) continue;
      int step = step_table[t_ - sq];
      if (step == 0) continue;
      int u = t_ + step;
      while (board_[u] == EMPTY) u += step;
      if (u == sq) stack.push(sq);
    }
  }

  template <int By> eval::Recapture capture(AttackerStack& stack, int& last) {
    last = stack.pop();
    int code = board_[last];
    return eval::recapture_by(SeeValue[code], piece_type_of(code) == PAWN && relative_rank<By>(last) == 6);
  }

  const Position& pos_;
  const int* board_;
  int t_;
  AttackerStack us_, them_;
  int last_us_ = 0, last_them_ = 0;
};

}  // namespace

template <int Us> int see(const Position& pos, Move m) {
  constexpr int Them = opposite(Us);
  const int f = from_sq(m), t = to_sq(m), type = moving_type(m);
  return eval::exchange(side<Them>(pos).pawnAttackCount[t] >= 1, f, type, captured_code(m), promotion_type(m),
                        [&] { return Exchange<Us>(pos, t); });
}

template int see<WHITE>(const Position&, Move);
template int see<BLACK>(const Position&, Move);

}  // namespace quenfel::mailbox
