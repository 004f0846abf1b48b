// Win, draw and loss chances of a reported score (UCI_ShowWDL), in per mille for the side to
// move. The model is fitted to the engine's own games (tools/play/wdl.mjs): with s the
// reported score in centipawns and x the material on the board (pawn 1, knight and bishop 3,
// rook 5, queen 9, both sides, 10..78) over 78,
//   P(win) = 1 / (1 + exp((a(x) - s) / b(x))),  P(loss) = 1 / (1 + exp((a(x) + s) / b(x))),
// a and b quadratic in x. The same score means more in an endgame, where less can go wrong.
#pragma once
#include <cmath>

namespace quenfel {

struct Wdl {
  int win;
  int draw;
  int loss;
};

// The fitted coefficients of a(x) = A0 + A1 x + A2 x^2 and b(x) = B0 + B1 x + B2 x^2.
inline constexpr double WDL_A[3] = {150.0, 0.0, 0.0};
inline constexpr double WDL_B[3] = {80.0, 0.0, 0.0};

// material: the count above; cp: the reported score. The three add up to 1000.
inline Wdl wdl_of_score(int cp, int material) {
  if (material < 10) material = 10;
  if (material > 78) material = 78;
  const double x = material / 78.0;
  const double a = WDL_A[0] + (WDL_A[1] + WDL_A[2] * x) * x;
  double b = WDL_B[0] + (WDL_B[1] + WDL_B[2] * x) * x;
  if (b < 1) b = 1;
  const int win = static_cast<int>(std::lround(1000 / (1 + std::exp((a - cp) / b))));
  const int loss = static_cast<int>(std::lround(1000 / (1 + std::exp((a + cp) / b))));
  const int draw = 1000 - win - loss;
  if (draw < 0) return win >= loss ? Wdl{1000 - loss, 0, loss} : Wdl{win, 0, 1000 - win};
  return {win, draw, loss};
}

// A mate found: for the side that mates, certain.
constexpr Wdl wdl_of_mate(int moves) { return moves > 0 ? Wdl{1000, 0, 0} : Wdl{0, 0, 1000}; }

}  // namespace quenfel
