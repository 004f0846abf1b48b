// What the readers of both boards have in common: the evaluation order (evaluate_flow.h)
// asks a board's reader for facts, and these are the ones that read the same everywhere:
// the probes of the two caches, the side to move, the kings' squares, castle counters and homes,
// and the king-attack counts that the board's pieces() leaves behind. A board's reader
// derives from ReaderBase and adds what only it can read.
#pragma once
#include <cstdint>
#include <utility>

#include "core/types.h"
#include "eval/breakdown.h"
#include "eval/cache.h"

namespace quenfel::eval {

template <int Us> constexpr int Sign = Us == WHITE ? 1 : -1;
template <int Us> constexpr int Index = Us == WHITE ? 0 : 1;

// The running sums of the piece terms and the attackers of each side on the enemy king.
struct PieceWork {
  int mg = 0, eg = 0;
  int attackers[2] = {0, 0};  // by the attacking side: White, Black
  int weight[2] = {0, 0};
};

template <int Us> void count_attacker(PieceWork& w, int weight) {
  ++w.attackers[Index<Us>];
  w.weight[Index<Us>] += weight;
}

template <class Position, class MaterialTable, class PawnTable> class ReaderBase {
 public:
  using MaterialEntry = std::remove_reference_t<decltype(std::declval<MaterialTable&>().entries[0])>;
  using PawnEntry = std::remove_reference_t<decltype(std::declval<PawnTable&>().entries[0])>;

  ReaderBase(const Position& pos, MaterialTable& mt, PawnTable& pt) : pos_(pos), mt_(mt), pt_(pt) {}

  const MaterialEntry& material() {
    return mt_.probe(pos_.materialKey, [this](MaterialEntry& e) { compute_material(pos_, e); });
  }
  TermScore pawns() {
    pe_ = &pt_.probe(pos_.pawnKey, [this](PawnEntry& e) {
      compute_pawns(pos_, e);
      e.shelter = ShelterMemo{};
    });
    return {pe_->mg, pe_->eg};
  }
  bool white_to_move() const { return pos_.sideToMove == WHITE; }
  // Us has a queen and at least one more knight, bishop, rook or queen: only then do its
  // attack on the enemy king, and that king's shelter, count.
  template <int Us> bool queen_and_another_piece() const {
    const auto& s = side<Us>(pos_);
    return s.queenCount >= 1 && s.officerCount >= 2;
  }
  template <int Us> int attackers() const { return w_.attackers[Index<Us>]; }
  template <int Us> int weight() const { return w_.weight[Index<Us>]; }
  template <int Us> int king_square() const { return side<Us>(pos_).kingSquare; }
  ShelterMemo& shelter_memo() { return pe_->shelter; }
  int castle_counter(int sq) const { return pos_.castleCounter[sq]; }
  // Where the castling king and rooks of Us started (e1, h1, a1 but in Chess960).
  template <int Us> int castle_king() const { return pos_.castleHome[Index<Us>].king; }
  template <int Us> int castle_rook(int wing) const { return pos_.castleHome[Index<Us>].rook[wing]; }

 protected:
  const Position& pos_;
  MaterialTable& mt_;
  PawnTable& pt_;
  PawnEntry* pe_ = nullptr;  // set by pawns(), which comes before the terms that read it
  PieceWork w_;
};

}  // namespace quenfel::eval
