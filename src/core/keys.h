// The Zobrist keys as both boards lay them out: a key per piece kind (white P N B R Q K =
// 0..5, black P N B R Q K = 6..11) and square of the board, one for the side to move.
#pragma once
#include <cstddef>
#include <cstring>

#include "core/move_word.h"
#include "core/types.h"

namespace quenfel::keys {

// The kind of a piece code among the piece keys (white P N B R Q K = 0..5, black = 6..11),
// and among the count keys of the material key, which leave the kings out (white P N B R Q
// = 0..4, black = 5..9).
constexpr int piece_kind(int code) { return (code & 7) - 1 + ((code & BLACK) ? 6 : 0); }
constexpr int count_kind(int code) { return (code & 7) - 1 + ((code & BLACK) ? 5 : 0); }

// The full key after an ordinary move of Us from a full key (castling, en passant and
// promotions read as plain moves; the en-passant key of a double step left out): where the
// search prefetches the child's table bucket. Exact for every other move.
template <int Us, class Move, std::size_t Squares>
constexpr Key after_move(Key full, Key side, const Key (&piece)[12][Squares], Move m) {
  constexpr int Own = Us == WHITE ? 0 : 6, Their = 6 - Own;
  const int f = move_word::from_sq(m), t = move_word::to_sq(m), kind = Own + move_word::moving_type(m) - 1;
  Key k = full ^ side ^ piece[kind][f] ^ piece[kind][t];
  if (const int captured = move_word::captured_code(m)) k ^= piece[Their + (captured & 7) - 1][t];
  return k;
}

// Keeps only the last `keep` keys of a position's history (the keys of the positions before
// the current one, oldest first), for a game longer than the history holds.
template <class Position> void trim_history(Position& pos, int keep) {
  if (keep < 0) keep = 0;
  if (pos.ply <= keep) return;
  std::memmove(pos.keyHistory, pos.keyHistory + (pos.ply - keep), sizeof(Key) * keep);
  pos.ply = keep;
}

}  // namespace quenfel::keys
