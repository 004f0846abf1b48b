// The bounded swap of a static exchange, shared by both boards. The board supplies the
// capturers; this keeps the bounds: `lower` is what the mover is sure of, `upper` what the
// opponent allows, and the loop stops as soon as the sign of the result is settled.
#pragma once
#include <algorithm>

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

}  // namespace quenfel::eval
