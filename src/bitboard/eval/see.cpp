// Static exchange evaluation on the bitboard board. The attackers of the square come from
// the attack tables; each side's next capturer is its least valuable attacker (pawn,
// knight, bishop, rook, queen, king; the lowest square first within a kind), and a capturer
// that leaves its square uncovers the slider behind it, found by looking up the slider
// attacks from the square again over the thinned occupancy.
#include "bitboard/eval/evaluate.h"
#include "eval/evaluate_flow.h"
#include "eval/see.h"
#include "bitboard/movegen/movegen.h"

namespace quenfel::bitboard {

namespace {

// The exchange on square t for a move of Us; "them" are the defenders of t.
template <int Us> class Exchange {
 public:
  static constexpr int Them = Us ^ 24;

  // occ: the board with the moving piece lifted off its square.
  Exchange(const Position& pos, int t, Bitboard occ)
      : pos_(pos),
        t_(t),
        occ_(occ),
        diagonal_(pos.white.bishops | pos.white.queens | pos.black.bishops | pos.black.queens),
        straight_(pos.white.rooks | pos.white.queens | pos.black.rooks | pos.black.queens),
        attackers_(attackers_to(pos, t, occ) & occ) {}

  // The interface of eval::see_swap.
  bool them_has() const { return (attackers_ & side<Them>(pos_).all) != 0; }
  bool us_has() const { return (attackers_ & side<Us>(pos_).all) != 0; }
  eval::Recapture them_capture() { return capture<Them>(); }
  eval::Recapture us_capture() { return capture<Us>(); }
  void them_xray() { xray(); }
  void us_xray() { xray(); }

 private:
  // Takes the cheapest attacker of By off the board.
  template <int By> eval::Recapture capture() {
    const SideBlock& s = side<By>(pos_);
    const Bitboard mine = attackers_ & s.all;
    Bitboard b;
    if ((b = mine & s.pawns)) last_type_ = PAWN;
    else if ((b = mine & s.knights)) last_type_ = KNIGHT;
    else if ((b = mine & s.bishops)) last_type_ = BISHOP;
    else if ((b = mine & s.rooks)) last_type_ = ROOK;
    else if ((b = mine & s.queens)) last_type_ = QUEEN;
    else b = mine, last_type_ = KING;
    last_ = lsb(b);
    occ_ ^= SetMask[last_];
    attackers_ ^= SetMask[last_];
    return eval::recapture_by(SeeValue[last_type_], last_type_ == PAWN && relative_rank<By>(last_) == 6);
  }

  // The slider of either colour that the last capturer stood in front of joins.
  void xray() {
    if (last_type_ == KNIGHT) return;
    const int d = Direction64[t_][last_];
    if (d == 7 || d == -7 || d == 9 || d == -9) attackers_ |= bishop_attacks(t_, occ_) & diagonal_ & occ_;
    else attackers_ |= rook_attacks(t_, occ_) & straight_ & occ_;
  }

  const Position& pos_;
  int t_;
  Bitboard occ_;
  Bitboard diagonal_, straight_;
  Bitboard attackers_;
  int last_ = 0;
  int last_type_ = 0;
};

}  // namespace

template <int Us> int see(const Position& pos, Move m) {
  constexpr int Them = Us ^ 24;
  // The squares from which a pawn of Them attacks t.
  const Bitboard* const their_pawn_from = Us == WHITE ? WhitePawnAttacks : BlackPawnAttacks;
  const int f = from_sq(m), t = to_sq(m), type = moving_type(m), captured = captured_code(m),
            promotion = promotion_type(m);
  // A piece stepping onto a pawn-guarded square for less than its value loses the difference.
  if ((their_pawn_from[t] & side<Them>(pos).pawns) && SeeValue[type] > eval::SEE_PAWN &&
      SeeValue[type] > SeeValue[captured])
    return SeeValue[captured] - SeeValue[type];

  // The mover has left f: a defender behind it on the line to t counts at once (an en
  // passant victim stays where it is, as in the exchange on the mailbox board).
  Exchange<Us> x(pos, t, occupancy(pos) & ClearMask[f]);
  if (!x.them_has()) return SeeValue[pos.board[t]];

  int gain = SeeValue[captured];
  int on = SeeValue[type];
  if (promotion != 0) {
    on = SeeValue[promotion];
    gain = SeeValue[captured] + on - eval::SEE_PAWN;
  }
  if (on == eval::SEE_KING) return -eval::SEE_KING;
  return eval::see_swap(x, gain, on);
}

template <int Us> bool recapture_gains(const Position& pos, Move m) {
  return to_sq(m) == pos.lastCaptureSquare && see<Us>(pos, m) > 0;
}

template <int Us> bool passer_push(const Position& pos, Move m) { return pawn_move_passed<Us>(pos, m) != 0; }

template <int Us> bool safe_push7(const Position& pos, Move m) {
  return moving_type(m) == PAWN && relative_rank<Us>(to_sq(m)) == 6 && see<Us>(pos, m) >= 0;
}

template <int Us> bool capture_ok(const Position& pos, Move m) {
  return eval::capture_ok_rule(moving_type(m), captured_code(m), promotion_type(m), [&] { return see<Us>(pos, m); });
}

template int see<WHITE>(const Position&, Move);
template int see<BLACK>(const Position&, Move);
template bool recapture_gains<WHITE>(const Position&, Move);
template bool recapture_gains<BLACK>(const Position&, Move);
template bool passer_push<WHITE>(const Position&, Move);
template bool passer_push<BLACK>(const Position&, Move);
template bool safe_push7<WHITE>(const Position&, Move);
template bool safe_push7<BLACK>(const Position&, Move);
template bool capture_ok<WHITE>(const Position&, Move);
template bool capture_ok<BLACK>(const Position&, Move);

}  // namespace quenfel::bitboard
