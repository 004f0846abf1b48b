/*
 * Turns piece counts into a material score, game phase, draw scales and flags, and recognises some
 * drawn endings from the counts and a few squares. The evaluation flow uses the flags to choose
 * between its lazy exit and a look at the scales. can_win_rules starts with both result bits set
 * and clears those it can rule out, bringing a lone pawn into the form kpk_draw and kbpk_draw
 * expect.
 */
#include "eval/material.h"

#include <algorithm>
#include <cstdlib>

namespace quenfel::eval {

namespace {

// Four minors, two rooks and a queen weigh 12, so two full sides reach the 24 that the phase
// counts down from.
int weight(const SideCounts& s) { return s.knights + s.bishops + 2 * s.rooks + 4 * s.queens; }
int minors(const SideCounts& s) { return s.knights + s.bishops; }
int majors(const SideCounts& s) { return s.rooks + 2 * s.queens; }

// The scale of one side ("own") against the other, by the own pawn count. With one pawn the
// other side's weight is first lowered by the piece that can give itself up for the pawn (a
// minor, else a rook), which only this scale sees.
int side_scale(const SideCounts& own, const SideCounts& other) {
  const int own_weight = weight(own), own_majors = majors(own);
  int other_weight = weight(other);
  if (own.pawns == 0) {
    if (own_weight == 1) return 0;
    if (own_weight == 2 && own.knights == 2) return 0;
    // Must precede the next test, which would give 2 here, as 2 - 1 <= 1 without majors.
    if (own_weight == 2 && own.bishops == 2 && other_weight == 1 && other.knights == 1) return 8;
    // Rook against bishop has an edge of 2 - 1 = 1 and gets 2; rook against a bare king has an
    // edge of 2 and keeps 16.
    if (own_weight - other_weight <= 1 && own_majors <= 2) return 2;
    return 16;
  }
  if (own.pawns == 1) {
    if (minors(other) > 0) {
      other_weight -= 1;
    } else if (other.rooks > 0) {
      other_weight -= 2;
    } else {
      return 16;
    }
    if (own_weight == 1) return 4;
    if (own_weight == 2 && own.knights == 2) return 4;
    // Rook and pawn against rook and bishop: 3 is lowered to 2, the edge is 0 and the scale 8.
    // Against a lone rook the edge is 2 - 0 and the scale stays 16.
    if (own_weight - other_weight <= 1 && own_majors <= 2) return 8;
  }
  return 16;
}

}  // namespace

MaterialInfo compute_material(const SideCounts& w, const SideCounts& b) {
  MaterialInfo m{};
  int minor_rook_queen = MINOR_VALUE * (minors(w) - minors(b)) + ROOK_VALUE * (w.rooks - b.rooks) +
                         QUEEN_VALUE * (w.queens - b.queens);
  m.mg = PAWN_MG * (w.pawns - b.pawns) + minor_rook_queen;
  m.eg = PAWN_EG * (w.pawns - b.pawns) + minor_rook_queen;
  if (w.bishops >= 2) m.mg += BISHOP_PAIR, m.eg += BISHOP_PAIR;
  if (b.bishops >= 2) m.mg -= BISHOP_PAIR, m.eg -= BISHOP_PAIR;

  int ww = weight(w), wb = weight(b);
  // Promotions can lift the sum above 24, so c stops at 0. Adding 12 rounds to nearest: with one
  // rook each, c is 20 and the phase 5132 / 24 = 213.
  int c = std::max(0, 24 - (ww + wb));
  m.phase = (256 * c + 12) / 24;

  m.white_scale = side_scale(w, b);
  m.black_scale = side_scale(b, w);

  bool one_piece_each = w.pieces() == 1 && b.pieces() == 1;
  if (w.pawns == 0 && b.pawns == 0 && one_piece_each &&
      ((w.rooks == 1 && b.rooks == 1) || (w.queens == 1 && b.queens == 1))) {
    // side_scale gave each side 2; two zeros, with the MF_SCALE set below, make evaluate_flow
    // return 0.
    m.white_scale = m.black_scale = 0;
  }

  int flags = 0;
  if (one_piece_each && w.bishops == 1 && b.bishops == 1 && std::abs(w.pawns - b.pawns) <= 2)
    flags = MF_SCALE | MF_BISHOPS;
  if (one_piece_each && w.rooks == 1 && b.rooks == 1 && w.pawns + b.pawns == 1) flags |= MF_SCALE | MF_ROOK_PAWN;
  bool full_scales = m.white_scale == 16 && m.black_scale == 16;
  // A side without pieces rules out MF_LAZY even at full scales, so pawn endings get the whole
  // evaluation.
  if (w.pieces() > 0 && b.pieces() > 0)
    flags |= full_scales ? MF_LAZY : MF_SCALE;
  else if (!full_scales)
    flags |= MF_SCALE;
  m.flags = flags;
  return m;
}

namespace {

int king_distance(Coord a, Coord b) { return std::max(std::abs(a.file - b.file), std::abs(a.rank - b.rank)); }
constexpr Coord corner_a8{0, 7};
Coord shifted(Coord c, int df, int dr) { return Coord{c.file + df, c.rank + dr}; }
bool dark(Coord c) { return ((c.file + c.rank) & 1) == 0; }  // a1 is dark

bool rook_pawn_draw(Coord p, Coord s, Coord w) {
  if (p.file != 0) return false;
  if (king_distance(w, corner_a8) <= 1) return true;
  if (s.file != 0) return false;
  // A pawn on its start rank counts one rank further for its double step: against a2 the king
  // needs c4 or higher, c3 is not enough.
  int r = p.rank == 1 ? 2 : p.rank;
  return w.file == 2 && w.rank > r;
}

}  // namespace

bool kpk_draw(Coord p, Coord s, Coord w, bool strong_to_move) {
  const bool behind_diagonally = s == shifted(p, 1, -1) || s == shifted(p, -1, -1);
  if (w == shifted(p, 0, 1)) {  // weak king right in front of the pawn
    if (p.rank <= 5) return true;
    if (p.rank == 6) {
      // With pawn d7, strong king c6 and weak king d8, the strong side to move can only stalemate
      // or lose the pawn; the weak side to move must play Ke7 and allows Kc7.
      if (strong_to_move) return behind_diagonally ? 1 : rook_pawn_draw(p, s, w);
      return behind_diagonally ? rook_pawn_draw(p, s, w) : 1;
    }
    return rook_pawn_draw(p, s, w);
  }
  if (w == shifted(p, 0, 2)) {  // two squares in front
    if (p.rank <= 4 || !strong_to_move) return true;
    // Here the pawn is on the sixth rank with its side to move: d6 and Kc6 against Kd8 wins by d7.
    return (s == shifted(p, -1, 0) || s == shifted(p, 1, 0)) ? rook_pawn_draw(p, s, w) : 1;
  }
  if (s == shifted(p, -1, 0) || s == shifted(p, 1, 0)) {  // strong king beside the pawn
    if (strong_to_move && w == shifted(s, 0, 2)) return true;
    return rook_pawn_draw(p, s, w);
  }
  if (s.rank == p.rank + 1 && std::abs(s.file - p.file) <= 1) {  // strong king in front
    if (strong_to_move && p.rank <= 3 && w == shifted(s, 0, 2)) return true;
    return rook_pawn_draw(p, s, w);
  }
  return rook_pawn_draw(p, s, w);
}

bool kbpk_draw(Coord p, Coord bishop, Coord w) {
  return p.file == 0 && king_distance(w, corner_a8) <= 1 && dark(bishop) != dark(corner_a8);
}

namespace {

Coord mirror_file(Coord c) { return Coord{7 - c.file, c.rank}; }
Coord mirror_rank(Coord c) { return Coord{c.file, 7 - c.rank}; }

// The pawn side's king is "strong"; for Black everything is first mirrored by rank.
bool pawn_ending_draw(Coord pawn, Coord strong_king, Coord weak_king, bool strong_to_move) {
  if (pawn.file >= 4) {
    pawn = mirror_file(pawn);
    strong_king = mirror_file(strong_king);
    weak_king = mirror_file(weak_king);
  }
  return kpk_draw(pawn, strong_king, weak_king, strong_to_move);
}

// Mirroring files flips the bishop's square colour, but h8 becomes a8 too, so the comparison in
// kbpk_draw still holds.
bool bishop_ending_draw(Coord pawn, Coord bishop, Coord weak_king) {
  if (pawn.file >= 4) {
    pawn = mirror_file(pawn);
    bishop = mirror_file(bishop);
    weak_king = mirror_file(weak_king);
  }
  return kbpk_draw(pawn, bishop, weak_king);
}

bool lone_minor(const SideCounts& s) { return s.pieces() == 1 && (s.bishops == 1 || s.knights == 1); }
bool two_knights(const SideCounts& s) { return s.pieces() == 2 && s.knights == 2; }
bool lone_bishop(const SideCounts& s) { return s.pieces() == 1 && s.bishops == 1; }

}  // namespace

int can_win_rules(const CanWinInput& in) {
  const SideCounts& w = in.white;
  const SideCounts& b = in.black;
  if (w.pieces() >= 3 || b.pieces() >= 3) return WHITE_MAY_WIN | BLACK_MAY_WIN;
  int r = WHITE_MAY_WIN | BLACK_MAY_WIN;
  if (w.pawns == 0) {
    if (w.pieces() == 0) {
      r = BLACK_MAY_WIN;
      if (b.pawns == 1) {
        Coord p = mirror_rank(in.black_pawn), wk = mirror_rank(in.white_king);
        if (b.pieces() == 0) {
          if (pawn_ending_draw(p, mirror_rank(in.black_king), wk, !in.white_to_move)) r = 0;
        } else if (lone_bishop(b)) {
          if (bishop_ending_draw(p, mirror_rank(in.black_bishop), wk)) r = 0;
        }
      }
    }
    if (lone_minor(w) || two_knights(w)) r &= BLACK_MAY_WIN;
  }
  if (b.pawns > 0) return r;
  if (b.pieces() == 0) {
    // For bare kings r held only Black's bit, so this mask leaves 0.
    r &= WHITE_MAY_WIN;
    if (w.pawns == 1) {
      if (w.pieces() == 0) {
        if (pawn_ending_draw(in.white_pawn, in.white_king, in.black_king, in.white_to_move)) r &= BLACK_MAY_WIN;
      } else if (lone_bishop(w)) {
        if (bishop_ending_draw(in.white_pawn, in.white_bishop, in.black_king)) r &= BLACK_MAY_WIN;
      }
    }
  }
  if (lone_minor(b) || two_knights(b)) r &= WHITE_MAY_WIN;
  return r;
}

}  // namespace quenfel::eval
