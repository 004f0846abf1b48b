// The evaluation's bonus constants and the small formulas both boards use unchanged:
// blending by phase, draw scaling, king attack, king shelter, passed-pawn race terms.
#pragma once
#include <algorithm>

#include "core/types.h"
#include "eval/tables.h"

namespace quenfel::eval {

// ---- Tempo ------------------------------------------------------------------------------
constexpr int TEMPO_MG = 20, TEMPO_EG = 10;

// ---- Lazy exit --------------------------------------------------------------------------
constexpr int LAZY_MARGIN = 400;

// ---- Pawn structure (from the pawn's own side) -----------------------------------------
constexpr int DOUBLED_MG = -10, DOUBLED_EG = -20;
constexpr int ISOLATED_OPEN_MG = -20, ISOLATED_OPEN_EG = -20;
constexpr int ISOLATED_MG = -10, ISOLATED_EG = -20;
constexpr int BACKWARD_OPEN_MG = -16, BACKWARD_OPEN_EG = -10;
constexpr int BACKWARD_MG = -8, BACKWARD_EG = -10;
constexpr int PASSED_EG = 20;  // the middlegame part comes from PassedMg

// What the pawn structure rules find of one pawn; each board finds it its own way.
struct PawnFacts {
  bool doubled;    // an own pawn behind it on its file
  bool isolated;   // no own pawn on an adjacent file
  bool backward;   // not isolated, and no own pawn can guard it or the squares it advances to
  bool open;       // no pawn in front of it on its file
  bool passed;     // open, and no enemy pawn guards a square of its way
  bool candidate;  // open, not passed, with as many guards of its way as enemy sentries
};

// Adds the structure terms of a pawn of Us on s to mg / eg (White's point of view); the
// middlegame term of a passer and both terms of a candidate come from the board's square
// tables (PassedMg, CandidateMg, CandidateEg).
template <int Us, class SquareTable>
inline void add_pawn_terms(const PawnFacts& p, int s, const SquareTable& passed_mg, const SquareTable& candidate_mg,
                           const SquareTable& candidate_eg, int& mg, int& eg) {
  constexpr int Sign = Us == WHITE ? 1 : -1;
  if (p.doubled) mg += Sign * DOUBLED_MG, eg += Sign * DOUBLED_EG;
  if (p.isolated) {
    if (p.open) mg += Sign * ISOLATED_OPEN_MG, eg += Sign * ISOLATED_OPEN_EG;
    else mg += Sign * ISOLATED_MG, eg += Sign * ISOLATED_EG;
  } else if (p.backward) {
    if (p.open) mg += Sign * BACKWARD_OPEN_MG, eg += Sign * BACKWARD_OPEN_EG;
    else mg += Sign * BACKWARD_MG, eg += Sign * BACKWARD_EG;
  }
  if (p.passed) {
    mg += Sign * passed_mg.template of<Us>()[s];
    eg += Sign * PASSED_EG;
  }
  if (p.candidate) {
    mg += Sign * candidate_mg.template of<Us>()[s];
    eg += Sign * candidate_eg.template of<Us>()[s];
  }
}

// ---- Mobility: bonus per square above the centre count ------------------------------------
constexpr int KNIGHT_MOB_CENTRE = 4, KNIGHT_MOB_MG = 4, KNIGHT_MOB_EG = 4;
constexpr int BISHOP_MOB_CENTRE = 6, BISHOP_MOB_MG = 5, BISHOP_MOB_EG = 5;
constexpr int ROOK_MOB_CENTRE = 7, ROOK_MOB_MG = 2, ROOK_MOB_EG = 4;
constexpr int QUEEN_MOB_CENTRE = 13, QUEEN_MOB_MG = 1, QUEEN_MOB_EG = 2;
constexpr int ROOK_BASE_MG = -10, ROOK_BASE_EG = -10;

constexpr int knight_mobility_mg(int m) { return KNIGHT_MOB_MG * (m - KNIGHT_MOB_CENTRE); }
constexpr int knight_mobility_eg(int m) { return KNIGHT_MOB_EG * (m - KNIGHT_MOB_CENTRE); }
constexpr int bishop_mobility_mg(int m) { return BISHOP_MOB_MG * (m - BISHOP_MOB_CENTRE); }
constexpr int bishop_mobility_eg(int m) { return BISHOP_MOB_EG * (m - BISHOP_MOB_CENTRE); }
constexpr int rook_mobility_mg(int m) { return ROOK_MOB_MG * (m - ROOK_MOB_CENTRE) + ROOK_BASE_MG; }
constexpr int rook_mobility_eg(int m) { return ROOK_MOB_EG * (m - ROOK_MOB_CENTRE) + ROOK_BASE_EG; }
constexpr int queen_mobility_mg(int m) { return QUEEN_MOB_MG * (m - QUEEN_MOB_CENTRE); }
constexpr int queen_mobility_eg(int m) { return QUEEN_MOB_EG * (m - QUEEN_MOB_CENTRE); }

// ---- Rooks and queens ---------------------------------------------------------------------
constexpr int ROOK_HALF_OPEN = 10;           // no own pawn, an enemy pawn on the file (mg and eg)
constexpr int ROOK_OPEN = 20;                // no pawn on the file (mg and eg)
constexpr int ROOK_KING_FILE_MG = 20;        // open or half-open file of the enemy king
constexpr int ROOK_KING_ADJACENT_MG = 10;    // ... or a file next to it
constexpr int ROOK_SEVENTH_MG = 20, ROOK_SEVENTH_EG = 40;
constexpr int QUEEN_SEVENTH_MG = 10, QUEEN_SEVENTH_EG = 20;

// ---- King attack ---------------------------------------------------------------------------
constexpr int KNIGHT_ATTACK_WEIGHT = 1, BISHOP_ATTACK_WEIGHT = 1, ROOK_ATTACK_WEIGHT = 2,
              QUEEN_ATTACK_WEIGHT = 4;
constexpr int KING_ATTACK_FACTOR = 20;

// The middlegame attack term from the attacker's side; rounds towards zero.
constexpr int king_attack_term(int count, int weight) {
  return KingAttackScale[std::min(count, 15)] * weight * KING_ATTACK_FACTOR / 256;
}

// ---- King shelter --------------------------------------------------------------------------
constexpr int SHELTER_FLOOR = 11;  // a perfect shield still costs this much

// shield = 2 x own file + the two neighbour files, as penalties; never below SHELTER_FLOOR.
constexpr int shelter_shield(int shield) { return shield == 0 ? SHELTER_FLOOR : shield; }
// The shelter of a king on file f (lower is better): the shield penalty of its own file twice
// and of each file beside it (first and last are the board's a- and h-file), plus the storm
// penalties of the same three files. shield(file) and storm(file) give a file's penalties.
template <class Shield, class Storm>
constexpr int king_shelter_of(int f, int first, int last, Shield shield_of, Storm storm_of) {
  int shield = 2 * shield_of(f);
  int attack = storm_of(f);
  if (f > first) shield += shield_of(f - 1), attack += storm_of(f - 1);
  if (f < last) shield += shield_of(f + 1), attack += storm_of(f + 1);
  return shelter_shield(shield) + attack;
}
// The current shelter and the best castling alternative count half each.
constexpr int shelter_term(int current, int best) { return (current + best) / 2; }

// ---- Passed pawns --------------------------------------------------------------------------
constexpr int PASSER_BASE = 120;        // any passer
constexpr int PASSER_SAFE_PUSH = 180;   // its stop square can be entered safely
constexpr int PASSER_RUNAWAY = 920;     // unstoppable or escorted against a lone king and pawns
constexpr int PASSER_ENEMY_KING = 20;   // per step of the enemy king from the stop square
constexpr int PASSER_OWN_KING = 5;      // per step of the own king from the stop square

// The endgame term of one passer, from its own side. Distances are measured from the stop
// square; weight is the PasserWeight of the pawn's square (out of 256).
constexpr int passer_term(int base, int enemy_king_distance, int own_king_distance, int weight) {
  return ((base + PASSER_ENEMY_KING * enemy_king_distance - PASSER_OWN_KING * own_king_distance) * weight +
          128) /
         256;
}

// ---- Patterns (see patterns.h) -------------------------------------------------------------
constexpr int TRAPPED_BISHOP_DEEP = 100;     // a7 / h7 (or b8 / g8) cut off by a pawn
constexpr int TRAPPED_BISHOP = 50;           // a6 / h6 cut off by a pawn
constexpr int BLOCKED_CENTRE_PAWN_MG = 50;   // d2 / e2 pawn blocked with the bishop behind it
constexpr int SHUT_IN_ROOK_MG = 50;          // king beside the corner shutting in its rook

// ---- Blending and scaling ------------------------------------------------------------------

// phase 0 = middlegame, 256 = endgame; rounds towards zero.
constexpr int blend(int mg, int eg, int phase) { return ((256 - phase) * mg + phase * eg) / 256; }

// White's scale applies to a score in White's favour, Black's to anything else.
constexpr int scale_score(int v, int white_scale, int black_scale) {
  return v > 0 ? v * white_scale / 16 : v * black_scale / 16;
}

}  // namespace quenfel::eval
