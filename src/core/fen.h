// A FEN read onto a board and judged, written once for both boards over what each supplies:
// its squares (board_squares), clear_board(pos) (every square empty, every castle counter
// 1), the board array of piece codes, recompute_position and, for the checks, in_check.
// What cannot be used is named by the texts of core/setup_text.h, so that both programs
// give the same reason for the same FEN.
#pragma once
#include "core/fen_fields.h"
#include "core/notation.h"
#include "core/setup_text.h"

namespace quenfel::notation {

template <class Position> using PositionSquares = move_word::SquaresOf<typename Position::Move>;

// The FEN fields as given by the position command; halfmove_clock may be nullptr (no such
// field). Never writes outside the board. Returns false, with the reason in the report, when
// the placement does not describe exactly eight ranks of eight squares (digits 1 to 8) or
// holds more than 16 pieces of one kind, or the side field is neither w nor b: the position
// is then unusable. A castling or en-passant field that cannot be read counts as "-" and is
// named in the report. Nothing else is validated here. With chess960 the castling field may
// name the rooks by their files (Shredder-FEN, X-FEN; see fen_fields::castling_files), else
// it holds K, Q, k, q only.
template <class Position>
bool read_fen(Position& pos, const char* placement, const char* side, const char* castling,
              const char* en_passant, const char* halfmove_clock, fen_fields::FenReport& report,
              bool chess960 = false) {
  using S = PositionSquares<Position>;
  report = fen_fields::FenReport{};
  clear_board(pos);
  const auto put = [&pos](int file, int rank, int code) { pos.board[S::square(file, rank)] = code; };
  if (!read_placement(placement, put)) report.reject(setup_text::PLACEMENT);

  const int colour = fen_fields::read_side(side);
  if (colour == 0) report.reject(setup_text::SIDE_FIELD);
  pos.sideToMove = colour != 0 ? colour : WHITE;

  fen_fields::CastlingField castling_field;
  if (!fen_fields::read_castling(castling, castling_field, chess960))
    report.drop(chess960 ? setup_text::CASTLING_FIELD_960 : setup_text::CASTLING_FIELD);
  fen_fields::place_castling(pos, castling_field, chess960, S::square, report);

  // Any square is taken here; one that is no en-passant square for the side to move is
  // dropped by drop_impossible_rights.
  int ep_file = -1, ep_rank = -1;
  if (!fen_fields::read_en_passant(en_passant, ep_file, ep_rank)) report.drop(setup_text::EN_PASSANT_FIELD);
  pos.epSquare = ep_file >= 0 ? S::square(ep_file, ep_rank) : S::NONE;

  pos.rule50 = fen_fields::read_halfmove_clock(halfmove_clock);
  pos.lastCaptureSquare = S::NONE;
  pos.ply = 0;
  recompute_position(pos);
  return report.rejected == nullptr;
}

// The same without a half-move clock (rule50 is 0) and without the report.
template <class Position>
bool read_fen(Position& pos, const char* placement, const char* side, const char* castling, const char* en_passant) {
  fen_fields::FenReport report;
  return read_fen(pos, placement, side, castling, en_passant, nullptr, report);
}

// The pieces of each code on the board.
struct PieceCounts {
  int of[32] = {};
};
template <class Position> PieceCounts count_pieces(const Position& pos) {
  using S = PositionSquares<Position>;
  PieceCounts n;
  for (int rank = 0; rank < 8; ++rank)
    for (int file = 0; file < 8; ++file) {
      const int code = pos.board[S::square(file, rank)];
      if (code > 0 && code < 32) ++n.of[code];
    }
  return n;
}

// At most 8 pawns, and no more officers beyond the initial set (one queen, two each of
// rooks, bishops and knights) than pawns are missing: every promoted piece costs a pawn.
// That keeps every piece list within its 16 entries and every move list within 256 words.
constexpr bool material_reachable(const PieceCounts& n, int colour) {
  const int pawns = n.of[colour | PAWN];
  if (pawns > 8) return false;
  auto extra = [&](int type, int initial) { return n.of[colour | type] > initial ? n.of[colour | type] - initial : 0; };
  const int promoted = extra(QUEEN, 1) + extra(ROOK, 2) + extra(BISHOP, 2) + extra(KNIGHT, 2);
  return promoted <= 8 - pawns;
}

// nullptr when the engine can hold the position, else the first problem found, in this
// order: not exactly one white king, one black king, a pawn on the first or last rank,
// material no game can reach (White's, then Black's), the side not to move in check.
template <class Position> const char* position_problem(const Position& pos) {
  using S = PositionSquares<Position>;
  const PieceCounts n = count_pieces(pos);
  if (n.of[WHITE_KING] != 1) return setup_text::WHITE_KINGS;
  if (n.of[BLACK_KING] != 1) return setup_text::BLACK_KINGS;
  for (int file = 0; file < 8; ++file)
    if (piece_type_of(pos.board[S::square(file, 0)]) == PAWN || piece_type_of(pos.board[S::square(file, 7)]) == PAWN)
      return setup_text::PAWN_ON_BACK_RANK;
  if (!material_reachable(n, WHITE)) return setup_text::WHITE_MATERIAL;
  if (!material_reachable(n, BLACK)) return setup_text::BLACK_MATERIAL;
  const bool other_side_in_check = with_colour(pos.sideToMove, [&]<int Us> { return in_check<opposite(Us)>(pos); });
  if (other_side_in_check) return setup_text::OTHER_SIDE_IN_CHECK;
  return nullptr;
}

// The double step that left the en-passant square on `file`: its start square is empty,
// and before it the side now to move was not in check (else the capture could uncover a
// check that no game can produce, and the evasions would play an illegal move).
template <class Position> bool double_step_possible(const Position& pos, int file) {
  using S = PositionSquares<Position>;
  const bool white = pos.sideToMove == WHITE;
  const int origin = S::square(file, white ? 6 : 1), victim = S::square(file, white ? 4 : 3);
  if (pos.board[origin] != EMPTY) return false;
  Position before = pos;
  before.board[victim] = EMPTY;
  before.board[origin] = white ? BLACK_PAWN : WHITE_PAWN;
  recompute_position(before);
  return white ? !in_check<WHITE>(before) : !in_check<BLACK>(before);
}

// Drops castling rights whose king and rook are not on their home squares, and an
// en-passant square that is not an empty square on the right rank for the side to move with
// an enemy pawn in front of it, or that no double step can have left. Writes one short
// description per drop into notes (at most 5) and returns how many it wrote.
template <class Position> int drop_impossible_rights(Position& pos, const char** notes) {
  using S = PositionSquares<Position>;
  int n = fen_fields::drop_contradicted_castling(pos, notes);
  const int e = pos.epSquare;
  if (e == S::NONE) return n;
  // White to move: e on the sixth rank, empty, with a black pawn in front of it on the fifth.
  const bool white = pos.sideToMove == WHITE;
  const int file = S::file(e);
  const bool sound = file >= 0 && file < 8 && S::rank(e) == (white ? 5 : 2) && pos.board[e] == EMPTY &&
                     pos.board[S::square(file, white ? 4 : 3)] == (white ? BLACK_PAWN : WHITE_PAWN);
  if (!sound) {
    pos.epSquare = S::NONE;
    notes[n++] = setup_text::EN_PASSANT;
  } else if (!double_step_possible(pos, file)) {
    pos.epSquare = S::NONE;
    notes[n++] = setup_text::EN_PASSANT_UNREACHABLE;
  }
  return n;
}

}  // namespace quenfel::notation
