// Static exchange evaluation, the rules shared by both boards: the opening of a move's
// exchange, the bounded swap and the exchange tests of the move picker and the extensions.
// The board supplies the capturers; the swap keeps the bounds: `lower` is what the mover is
// sure of, `upper` what the opponent allows, and the loop stops as soon as the sign of the
// result is settled.
#pragma once
#include <algorithm>

#include "core/move_word.h"
#include "core/types.h"
#include "eval/tables.h"

namespace quenfel::eval {

// What one recapture leaves on the square: the value of the capturer standing there now and
// the extra gain of a pawn that promoted by capturing (900, else 0).
struct Recapture {
  int on;
  int promotion_gain;
};

// A pawn capturing onto its last rank turns into a queen.
constexpr Recapture recapture_by(int value, bool promotes) {
  return promotes ? Recapture{SEE_QUEEN, SEE_QUEEN - SEE_PAWN} : Recapture{value, 0};
}

constexpr int SEE_LOWEST = -32767;

// X provides, for the opponent ("them") and for the mover ("us"):
//   bool them_has(), us_has()            - a capturer is left
//   Recapture them_capture(), us_capture() - take the cheapest one off, report what it leaves
//   void them_xray(), us_xray()          - add the piece uncovered behind the last capturer
// gain: what the move has won so far; on: the value of the piece now standing on the square.
template <class X> inline int see_swap(X& x, int gain, int on) {
  int lower = SEE_LOWEST;
  int upper = gain;
  while (x.them_has()) {
    if (on == SEE_KING) return lower;  // our last capture was a king move onto a defended square
    gain -= on;
    Recapture r = x.them_capture();
    on = r.on;
    gain -= r.promotion_gain;
    if (gain >= upper) return upper;
    lower = std::max(lower, gain);
    if (lower > 0) return lower;
    x.them_xray();
    if (!x.us_has()) break;
    if (on == SEE_KING) return upper;  // their king just captured onto a defended square
    gain += on;
    r = x.us_capture();
    on = r.on;
    gain += r.promotion_gain;
    if (gain <= lower) return lower;
    upper = std::min(upper, gain);
    if (upper < 0) return upper;
    x.us_xray();
  }
  if (gain < lower) return lower;
  if (gain > upper) return upper;
  return gain;
}

// The exchange of a move of a piece of `type` from `from` that captures the piece code
// `captured` (0 for none) and promotes to `promotion` (0 for none) onto a square that an
// enemy pawn guards or not. start() sets up the board's exchange on the target square (only
// when the pawn rule has not settled it), which provides besides the interface of see_swap:
//   bool defended(from, type)         the opponent has a capturer of the target, the moving
//                                     piece counted as gone from its square
//   int standing()                    the SeeValue of what stands on the target
//   void join_mover_side(from, type)  the mover's other capturers join, and what stood
//                                     behind the mover
// It is the whole of each board's see, and inlined there.
template <class Start>
[[gnu::always_inline]] inline int exchange(bool pawn_guarded, int from, int type, int captured, int promotion,
                                           Start&& start) {
  // A piece stepping onto a pawn-guarded square for less than its value loses the difference.
  if (pawn_guarded && SeeValue[type] > SEE_PAWN && SeeValue[type] > SeeValue[captured])
    return SeeValue[captured] - SeeValue[type];
  auto x = start();
  if (!x.defended(from, type)) return x.standing();
  int gain = SeeValue[captured];
  int on = SeeValue[type];
  if (promotion != 0) {
    on = SeeValue[promotion];
    gain = SeeValue[captured] + on - SEE_PAWN;
  }
  if (on == SEE_KING) return -SEE_KING;  // a king may not step onto a defended square
  x.join_mover_side(from, type);
  return see_swap(x, gain, on);
}

// The good-capture test on the move's fields: an underpromotion is never good; a capture
// that promotes, or that takes at least the mover's value, is good at once; anything else
// when the exchange is not lost.
template <class See> inline bool capture_ok_rule(int moving_type, int captured, int promotion, See&& see) {
  if (promotion != 0 && promotion != QUEEN) return false;
  if ((captured != 0 && promotion != 0) || SeeValue[captured] >= SeeValue[moving_type]) return true;
  return see() >= 0;
}

// The exchange tests of a move m of the side to move (Us), over the board's see<Us> and
// pawn_passed<Us>. A board brings them into its namespace with a using-declaration.
// A recapture on the square of the last capture that wins material.
template <int Us, class Position> bool recapture_gains(const Position& pos, typename Position::Move m) {
  return move_word::to_sq(m) == pos.lastCaptureSquare && see<Us>(pos, m) > 0;
}
// A pawn move that makes a passed pawn.
template <int Us, class Position> bool passer_push(const Position& pos, typename Position::Move m) {
  return move_word::moving_type(m) == PAWN && pawn_passed<Us>(pos, move_word::to_sq(m)) != 0;
}
// A pawn move to the seventh rank that loses no material.
template <int Us, class Position> bool safe_push7(const Position& pos, typename Position::Move m) {
  using S = move_word::SquaresOf<typename Position::Move>;
  constexpr int Seventh = Us == WHITE ? 6 : 1;
  return move_word::moving_type(m) == PAWN && S::rank(move_word::to_sq(m)) == Seventh && see<Us>(pos, m) >= 0;
}
// The good-capture test of the move picker.
template <int Us, class Position> bool capture_ok(const Position& pos, typename Position::Move m) {
  return capture_ok_rule(move_word::moving_type(m), move_word::captured_code(m), move_word::promotion_type(m),
                         [&] { return see<Us>(pos, m); });
}

}  // namespace quenfel::eval
