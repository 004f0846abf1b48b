// Checks for positions that come from outside (FEN): what the engine cannot hold is
// rejected, castling and en-passant rights the board contradicts are dropped.
#include "mailbox/movegen/emit.h"
#include "core/fen_fields.h"
#include "core/setup_text.h"

namespace quenfel::mailbox {

using namespace emit;

namespace {

struct Material {
  int count[32];  // by piece code
};

Material count_material(const Position& pos) {
  Material m{};
  for (int sq = 0; sq < 256; ++sq)
    if (OnBoard[sq] && pos.board[sq] > 0 && pos.board[sq] < 32) ++m.count[pos.board[sq]];
  return m;
}

// At most 8 pawns, and no more officers beyond the initial set (one queen, two each of
// rooks, bishops and knights) than pawns are missing: every promoted piece costs a pawn.
// That keeps every list within its 16 entries and every move list within 256 words.
bool material_reachable(const Material& m, int colour) {
  const int pawns = m.count[colour | PAWN];
  if (pawns > 8) return false;
  auto extra = [&](int type, int initial) { return m.count[colour | type] > initial ? m.count[colour | type] - initial : 0; };
  const int promoted = extra(QUEEN, 1) + extra(ROOK, 2) + extra(BISHOP, 2) + extra(KNIGHT, 2);
  return promoted <= 8 - pawns;
}

// The double step that left en-passant square e: its start square is empty, and before it
// the side now to move was not in check (else the capture could uncover a check that no
// game can produce, and the evasions would play an illegal move).
bool double_step_possible(const Position& pos, int e) {
  const bool white = pos.sideToMove == WHITE;
  const int origin = white ? e + 16 : e - 16, victim = white ? e - 16 : e + 16;
  if (pos.board[origin] != EMPTY) return false;
  Position before = pos;
  before.board[victim] = EMPTY;
  before.board[origin] = white ? BLACK_PAWN : WHITE_PAWN;
  recompute_position(before);
  return white ? !in_check<WHITE>(before) : !in_check<BLACK>(before);
}

}  // namespace

const char* position_problem(const Position& pos) {
  const Material m = count_material(pos);
  if (m.count[WHITE_KING] != 1) return setup_text::WHITE_KINGS;
  if (m.count[BLACK_KING] != 1) return setup_text::BLACK_KINGS;
  for (int f = 0; f < 8; ++f) {
    const int c1 = pos.board[make_square(f, 0)], c8 = pos.board[make_square(f, 7)];
    if (piece_type_of(c1) == PAWN || piece_type_of(c8) == PAWN) return setup_text::PAWN_ON_BACK_RANK;
  }
  if (!material_reachable(m, WHITE)) return setup_text::WHITE_MATERIAL;
  if (!material_reachable(m, BLACK)) return setup_text::BLACK_MATERIAL;
  if (pos.sideToMove == WHITE ? in_check<BLACK>(pos) : in_check<WHITE>(pos)) return setup_text::OTHER_SIDE_IN_CHECK;
  return nullptr;
}

int drop_impossible_rights(Position& pos, const char* notes[5]) {
  int n = fen_fields::drop_contradicted_castling(pos, notes);
  if (const int e = pos.epSquare) {
    // White to move: e on the 6th rank with a black pawn on the 5th in front of it, e empty.
    const bool white = pos.sideToMove == WHITE;
    const int victim = white ? e - 16 : e + 16;
    const bool ok = on_board(e) && (e >> 4) == (white ? 9 : 6) && pos.board[e] == EMPTY &&
                    pos.board[victim] == (white ? BLACK_PAWN : WHITE_PAWN);
    if (!ok) {
      pos.epSquare = 0;
      notes[n++] = setup_text::EN_PASSANT;
    } else if (!double_step_possible(pos, e)) {
      pos.epSquare = 0;
      notes[n++] = setup_text::EN_PASSANT_UNREACHABLE;
    }
  }
  return n;
}

}  // namespace quenfel::mailbox
