// Pseudo-legal generators (captures, quiet moves, both interleaved) and the legal list.
// Emission order matters: the search sorts these lists stably, so equal scores keep it.
#include "core/legal.h"
#include "mailbox/movegen/emit.h"

namespace quenfel::mailbox {

using namespace emit;

// Fills a caller-supplied list with one side's moves and returns how many were written; nothing
// checks the list's capacity. The generators share one order: king, queens, rooks, bishops and
// knights through for_each_piece, then pawns in list order, then en passant and castling where
// they apply. Captures and quiets together give the same moves as the interleaved generator, in a
// different order. Apart from castling, no move is tested for leaving its own king attacked, so
// the legal list has to settle that.
template <int Us> int gen_captures(const Position& pos, Move* list) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 16 : -16;
  constexpr int OwnPawn = Us | PAWN;
  const int* b = pos.board;
  const SideBlock& s = side<Us>(pos);
  Move* out = list;

  for_each_piece(
      s, out, [b](auto dirs, int f, std::uint32_t w, Move*& o) { capture_steps<Them>(dirs, b, f, w, o); },
      [b](auto dirs, int f, std::uint32_t w, Move*& o) { capture_rays<Them>(dirs, b, f, w, o); });
  for (int i = 0; i < s.pawnCount; ++i) {
    const int p = s.pawnList[i];
    const std::uint32_t w = base(p, PAWN);
    constexpr int L = Up - 1, R = Up + 1;  // white: +15, +17; black: -17, -15
    // Relative rank 6 is one step from the last rank, so every move from there is a promotion and
    // yields four words. The colour-bit test rejects empty and border cells alike, which is why
    // edge files need no check of their own.
    if (relative_rank<Us>(p) != 6) {
      if (b[p + L] & Them) *out++ = Move(w | (p + L) | capture_bits(b[p + L]));
      if (b[p + R] & Them) *out++ = Move(w | (p + R) | capture_bits(b[p + R]));
    } else {
      if (b[p + L] & Them) promotions(w | (p + L) | capture_bits(b[p + L]), out);
      if (b[p + R] & Them) promotions(w | (p + R) | capture_bits(b[p + R]), out);
      // A push to the last rank counts as a capture here; gen_quiets skips these pawns, so no
      // promotion is emitted twice.
      if (b[p + Up] == EMPTY) promotions(w | (p + Up), out);
    }
  }
  // Zero means no en passant. The target square itself is empty, so the captured pawn's code comes
  // from a constant and not from the board.
  if (const int e = pos.epSquare) {
    constexpr std::uint32_t ep = MOVE_SPECIAL | capture_bits(Them | PAWN) | static_cast<std::uint32_t>(PAWN) << 16;
    // white: from e-17, then e-15; black: from e+15, then e+17
    if (b[e - Up - 1] == OwnPawn) *out++ = Move(ep | static_cast<std::uint32_t>(e - Up - 1) << 8 | e);
    if (b[e - Up + 1] == OwnPawn) *out++ = Move(ep | static_cast<std::uint32_t>(e - Up + 1) << 8 | e);
  }
  return static_cast<int>(out - list);
}

template <int Us> int gen_quiets(const Position& pos, Move* list) {
  constexpr int Up = Us == WHITE ? 16 : -16;
  const int* b = pos.board;
  const SideBlock& s = side<Us>(pos);
  Move* out = list;

  for_each_piece(
      s, out, [b](auto dirs, int f, std::uint32_t w, Move*& o) { quiet_steps(dirs, b, f, w, o); },
      [b](auto dirs, int f, std::uint32_t w, Move*& o) { quiet_rays(dirs, b, f, w, o); });
  for (int i = 0; i < s.pawnCount; ++i) {
    const int p = s.pawnList[i];
    // A blocked pawn is dropped here, so the double step below need only test its own target
    // square.
    if (relative_rank<Us>(p) == 6 || b[p + Up] != EMPTY) continue;
    const std::uint32_t w = base(p, PAWN);
    *out++ = Move(w | (p + Up));
    if (relative_rank<Us>(p) == 1 && b[p + 2 * Up] == EMPTY) *out++ = Move(w | (p + 2 * Up));
  }
  castles<Us>(pos, out);
  return static_cast<int>(out - list);
}

template <int Us> int gen_all(const Position& pos, Move* list) {
  constexpr int Them = opposite(Us);
  constexpr int Up = Us == WHITE ? 16 : -16;
  constexpr int OwnPawn = Us | PAWN;
  const int* b = pos.board;
  const SideBlock& s = side<Us>(pos);
  Move* out = list;

  // Each ray lists its empty squares and then its capture before the next direction starts.
  for_each_piece(
      s, out, [b](auto dirs, int f, std::uint32_t w, Move*& o) { all_steps<Them>(dirs, b, f, w, o); },
      [b](auto dirs, int f, std::uint32_t w, Move*& o) { all_rays<Them>(dirs, b, f, w, o); });
  for (int i = 0; i < s.pawnCount; ++i) {
    const int p = s.pawnList[i];
    const std::uint32_t w = base(p, PAWN);
    constexpr int L = Up - 1, R = Up + 1;
    if (relative_rank<Us>(p) != 6) {
      // Captures surround the pushes: a white pawn on its start rank tries +15, +16, +32, then
      // +17.
      if (b[p + L] & Them) *out++ = Move(w | (p + L) | capture_bits(b[p + L]));
      if (b[p + Up] == EMPTY) {
        *out++ = Move(w | (p + Up));
        if (relative_rank<Us>(p) == 1 && b[p + 2 * Up] == EMPTY) *out++ = Move(w | (p + 2 * Up));
      }
      if (b[p + R] & Them) *out++ = Move(w | (p + R) | capture_bits(b[p + R]));
    } else {
      // A pawn with both captures and the push open writes twelve words here.
      if (b[p + L] & Them) promotions(w | (p + L) | capture_bits(b[p + L]), out);
      if (b[p + Up] == EMPTY) promotions(w | (p + Up), out);
      if (b[p + R] & Them) promotions(w | (p + R) | capture_bits(b[p + R]), out);
    }
  }
  if (const int e = pos.epSquare) {
    constexpr std::uint32_t ep = MOVE_SPECIAL | capture_bits(Them | PAWN) | static_cast<std::uint32_t>(PAWN) << 16;
    if (b[e - Up - 1] == OwnPawn) *out++ = Move(ep | static_cast<std::uint32_t>(e - Up - 1) << 8 | e);
    if (b[e - Up + 1] == OwnPawn) *out++ = Move(ep | static_cast<std::uint32_t>(e - Up + 1) << 8 | e);
  }
  castles<Us>(pos, out);
  return static_cast<int>(out - list);
}

// The filtering is done by the shared template, instantiated with this build's undo record.
template <int Us> int legal_moves(Position& pos, Move* list) { return legal::legal_moves<Us, UndoRecord>(pos, list); }

// The template bodies live in this source file, so other units can link only against the
// instantiations listed here.
template int gen_captures<WHITE>(const Position&, Move*);
template int gen_captures<BLACK>(const Position&, Move*);
template int gen_quiets<WHITE>(const Position&, Move*);
template int gen_quiets<BLACK>(const Position&, Move*);
template int gen_all<WHITE>(const Position&, Move*);
template int gen_all<BLACK>(const Position&, Move*);
template int legal_moves<WHITE>(Position&, Move*);
template int legal_moves<BLACK>(Position&, Move*);

}  // namespace quenfel::mailbox
