// What a stored move (a killer, a table move) needs of the position to be playable in it,
// the rules both boards share, over each board's squares (board_squares), board array,
// castle counters, attacked_by<By> and generators. A stored move was produced by a
// generator in some position, so its shape (pawn step, castling word) is right; only what
// can differ between positions is checked.
#pragma once
#include "core/move_word.h"
#include "core/types.h"

namespace quenfel::stored_move {

// The squares of one colour's back rank and the pawn step, on the board of Position.
template <int Us, class Position> struct Home {
  using S = move_word::SquaresOf<typename Position::Move>;
  static constexpr int RANK = Us == WHITE ? 0 : 7;
  static constexpr int UP = (S::square(0, 1) - S::square(0, 0)) * (Us == WHITE ? 1 : -1);
  static constexpr int A = S::square(0, RANK), B = S::square(1, RANK), C = S::square(2, RANK),
                       D = S::square(3, RANK), E = S::square(4, RANK), F = S::square(5, RANK),
                       G = S::square(6, RANK), H = S::square(7, RANK);
};

// A pawn of Us on f moving to t, capturing the piece code x (0 for none): a capture word
// and an en-passant word to the same square differ only in the special bit, and make-move
// goes by that bit, so each is valid only in its own situation; a push needs its target
// empty, a double step the square it crosses too.
template <int Us, class Position> bool pawn_move_valid(const Position& pos, int f, int t, int x, bool special) {
  constexpr int Them = opposite(Us), Up = Home<Us, Position>::UP;
  const int* b = pos.board;
  if (x != 0) {
    if (b[t] != EMPTY) return x == b[t] && !special;
    return special && x == (Them | PAWN) && t == pos.epSquare && b[t - Up] == (Them | PAWN);
  }
  if (t - f == Up) return b[t] == EMPTY;
  return b[t] == EMPTY && b[t - Up] == EMPTY;
}

// A castling of standard chess by the king of Us to t (g1 or c1, g8 or c8): the rights of
// the king and that rook, the squares between them empty, and the king's square, the square
// it crosses and its target not attacked.
template <int Us, class Position> bool castling_valid(const Position& pos, int t) {
  using H = Home<Us, Position>;
  constexpr int Them = opposite(Us);
  const int* b = pos.board;
  const int* c = pos.castleCounter;
  if (c[H::E] != 0) return false;
  int crossed;
  if (t == H::C) {
    if (c[H::A] != 0 || b[H::B] != EMPTY || b[H::C] != EMPTY || b[H::D] != EMPTY) return false;
    crossed = H::D;
  } else if (t == H::G) {
    if (c[H::H] != 0 || b[H::F] != EMPTY || b[H::G] != EMPTY) return false;
    crossed = H::F;
  } else {
    return false;
  }
  return !attacked_by<Them>(pos, H::E) && !attacked_by<Them>(pos, crossed) && !attacked_by<Them>(pos, t);
}

// True when the generators of the move's kind (captures and promotions, or quiet moves) make
// exactly this word here.
template <int Us, class Position> bool move_generated(const Position& pos, typename Position::Move m) {
  typename Position::Move moves[MAX_MOVES];
  const int n = move_word::is_tactical(m) ? gen_captures<Us>(pos, moves) : gen_quiets<Us>(pos, moves);
  for (int i = 0; i < n; ++i)
    if (moves[i] == m) return true;
  return false;
}

}  // namespace quenfel::stored_move
