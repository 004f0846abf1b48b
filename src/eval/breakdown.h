// The evaluation split into its term groups (EvalTerms), as both boards report it for tests
// and tools.
#pragma once

namespace quenfel::eval {

struct TermScore {
  int mg = 0, eg = 0;
  constexpr bool operator==(const TermScore&) const = default;
};

// The contribution of each term group to evaluate with the full window (-MATE, MATE).
struct EvalTerms {
  TermScore material;     // material table and tempo
  TermScore pawns;        // pawn table
  TermScore pieces;       // piece-square values, mobility, rook and queen extras
  TermScore kings;        // king piece-square values
  TermScore king_safety;  // king attack and shelter
  TermScore passers;      // the piece-dependent passed-pawn terms
  TermScore patterns;
  int phase = 0;
  int white_scale = 16, black_scale = 16;  // after the opposite-bishop and rook-pawn rules
  bool lazy = false;     // the lazy exit was taken (only possible with a narrow window)
  bool drawn = false;    // both scales 0: the value is 0 and no further term was looked at
  int value = 0;         // equals evaluate(pos, mt, pt, -MATE, MATE)
};

}  // namespace quenfel::eval
