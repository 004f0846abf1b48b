// Win, draw and loss chances of a reported score (UCI_ShowWDL), in per mille for the side to
// move. The model is fitted to the engine's own games (tools/play/wdl.mjs): with s the
// reported score in centipawns and m the material on the board (pawn 1, knight and bishop 3,
// rook 5, queen 9, both sides: 78 at the start),
//   P(win) = (1 - e) / (1 + exp((a - s) / b)),  P(loss) = (1 - e) / (1 + exp((a + s) / b)),
// with a, b and e given at a few material counts and interpolated between them: a is the
// score at which a win becomes as likely as not, b how fast the chance grows with the score,
// e the share of games drawn whatever the score (fortresses, the fifty-move rule).
#pragma once
#include <cmath>

namespace quenfel {

struct Wdl {
  int win;
  int draw;
  int loss;
};

struct WdlKnot {
  int material;
  double a;
  double b;
  double e;
};

// Fitted (tools/play/wdl.mjs fit --write); material counts increasing.
inline constexpr WdlKnot WDL_KNOTS[] = {
    {12, 226.5, 71.8, 0.0682},
    {20, 182.0, 83.7, 0.0075},
    {28, 150.3, 85.7, 0.0089},
    {36, 126.2, 93.2, 0.0051},
    {44, 120.0, 106.2, 0.0000},
    {52, 104.6, 98.9, 0.0232},
    {60, 100.4, 117.6, 0.0000},
    {68, 97.0, 126.2, 0.0003},
    {76, 94.6, 143.0, 0.0007},
};

// material: the count above; cp: the reported score. The three add up to 1000.
inline Wdl wdl_of_score(int cp, int material) {
  constexpr int n = sizeof(WDL_KNOTS) / sizeof(WDL_KNOTS[0]);
  if (material < WDL_KNOTS[0].material) material = WDL_KNOTS[0].material;
  if (material > WDL_KNOTS[n - 1].material) material = WDL_KNOTS[n - 1].material;
  int k = 0;
  while (k < n - 2 && material > WDL_KNOTS[k + 1].material) ++k;
  const WdlKnot& lo = WDL_KNOTS[k];
  const WdlKnot& hi = WDL_KNOTS[k + 1];
  const double t = static_cast<double>(material - lo.material) / (hi.material - lo.material);
  const double a = lo.a + t * (hi.a - lo.a);
  const double b = std::fmax(1.0, lo.b + t * (hi.b - lo.b));
  const double e = std::fmin(0.5, std::fmax(0.0, lo.e + t * (hi.e - lo.e)));
  const int win = static_cast<int>(std::lround(1000 * (1 - e) / (1 + std::exp((a - cp) / b))));
  const int loss = static_cast<int>(std::lround(1000 * (1 - e) / (1 + std::exp((a + cp) / b))));
  const int draw = 1000 - win - loss;
  if (draw < 0) return win >= loss ? Wdl{1000 - loss, 0, loss} : Wdl{win, 0, 1000 - win};
  return {win, draw, loss};
}

// A mate found: for the side that mates, certain.
constexpr Wdl wdl_of_mate(int moves) { return moves > 0 ? Wdl{1000, 0, 0} : Wdl{0, 0, 1000}; }

}  // namespace quenfel
