// The FEN reader of one board (FUZZ_BOARD, set per target in CMakeLists.txt) fed arbitrary
// fields, the half-move clock included, half of them read as Chess960 FENs (castling
// rights by rook file, Chess960 castling and its move text): read_fen, position_problem and
// drop_impossible_rights as the position command uses them, then on every accepted
// position the generator checks, the stored-move tests
// against moves of other positions, a move-text round trip, the evaluation and the
// exchange tests of every move, and the generator checks one ply deeper.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "board_checks.h"
#include "shell/move_text.h"

namespace {

using namespace fuzz;
using Board = FUZZ_BOARD;
using Position = Board::Position;
using Move = Board::Move;

// Moves of varied positions (castling, en passant, promotions, checks) for each colour,
// as the search may hold them as killers from elsewhere.
MoveList stored[2];
Position bases[2];

void add_stored(const char* placement, const char* side, const char* castling, const char* ep) {
  static Position pos;
  if (!load_fen<Board>(pos, placement, side, castling, ep)) std::abort();
  MoveList moves = pseudo_legal_moves<Board>(pos);
  MoveList& pool = stored[pos.sideToMove == WHITE ? 0 : 1];
  pool.insert(pool.end(), moves.begin(), moves.end());
  std::sort(pool.begin(), pool.end());
  pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
}

std::unique_ptr<Board::MaterialTable> material_table;
std::unique_ptr<Board::PawnTable> pawn_table;

// What the search asks of the evaluation in any position it can reach: a value short of
// the mate scores in every window, the term breakdown adding up to the full-window value,
// and the exchange and pawn-push tests on every legal move.
template <int Us> void check_eval(const Position& pos, const MoveList& legal) {
  Board::MaterialTable& mt = *material_table;
  Board::PawnTable& pt = *pawn_table;
  const int full = evaluate(pos, mt, pt, -MATE, MATE);
  FUZZ_CHECK(full > -MATE_BOUND && full < MATE_BOUND);
  eval::EvalTerms terms;
  evaluate_terms(pos, mt, pt, terms);
  FUZZ_CHECK(terms.value == full);
  for (const int window : {50, 400}) {
    const int v = evaluate(pos, mt, pt, full - window, full + window);
    FUZZ_CHECK(v > -MATE_BOUND && v < MATE_BOUND);
  }
  const int win = can_win(pos);
  FUZZ_CHECK((win & ~24) == 0);
  for (std::uint32_t word : legal) {
    const Move m = static_cast<Move>(word);
    const int exchange = see<Us>(pos, m);
    FUZZ_CHECK(exchange > -2 * eval::SEE_KING && exchange < 2 * eval::SEE_KING);
    (void)capture_ok<Us>(pos, m);
    (void)recapture_gains<Us>(pos, m);
    (void)passer_push<Us>(pos, m);
    (void)safe_push7<Us>(pos, m);
  }
}

void check_round_trip(Position& pos, const MoveList& legal, bool chess960) {
  for (std::uint32_t word : legal) {
    char text[8];
    move_to_text(text, static_cast<Move>(word), chess960);
    FUZZ_CHECK(static_cast<std::uint32_t>(quenfel::text_to_move(pos, text, chess960)) == word);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Board::init();
  material_table = Board::new_material_table();
  pawn_table = Board::new_pawn_table();
  add_stored("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-");
  add_stored("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-");
  add_stored("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "b", "KQkq", "-");
  add_stored("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "w", "-", "-");
  add_stored("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1", "w", "kq", "-");
  add_stored("r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R", "b", "KQ", "-");
  add_stored("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R", "w", "KQ", "-");
  add_stored("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR", "w", "KQkq", "f6");
  add_stored("rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR", "b", "KQkq", "f3");
  add_stored("1n2k3/PPP5/8/8/8/8/5ppp/3K2N1", "w", "-", "-");
  add_stored("1n2k3/PPP5/8/8/8/8/5ppp/3K2N1", "b", "-", "-");
  add_stored("r3k2r/8/8/8/8/8/8/R3K2R", "b", "KQkq", "-");
  // The FEN is read over one of two positions (the start position, or one with black to
  // move and an en-passant square); nothing of the position before may show through.
  bases[0] = start_position<Board>();
  if (!load_fen<Board>(bases[1], "rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR", "b", "KQkq", "f3")) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Position pos;
  const Words w(data, size);
  pos = bases[size & 1];
  const bool chess960 = (size & 2) != 0;
  fen_fields::FenReport report;
  if (!read_fen(pos, w[0], w[1], w[2], w[3], w[4], report, chess960)) {
    FUZZ_CHECK(report.rejected != nullptr);
    return 0;
  }
  FUZZ_CHECK(report.rejected == nullptr && report.dropped_count >= 0 &&
             report.dropped_count <= quenfel::fen_fields::FenReport::MAX_DROPPED);
  FUZZ_CHECK(pos.rule50 >= 0 && pos.rule50 <= fen_fields::MAX_HALFMOVE_CLOCK && pos.ply == 0);
  if (position_problem(pos) != nullptr) return 0;
  const char* notes[5] = {};
  const int dropped = drop_impossible_rights(pos, notes);
  FUZZ_CHECK(dropped >= 0 && dropped <= 5);
  for (int i = 0; i < dropped; ++i) FUZZ_CHECK(notes[i] != nullptr);
  check_consistent<Board>(pos);

  const MoveList legal = checked_legal_moves<Board>(pos);
  check_stored_moves<Board>(pos, stored[pos.sideToMove == WHITE ? 0 : 1]);
  check_round_trip(pos, legal, chess960);
  if (pos.sideToMove == WHITE) check_eval<WHITE>(pos, legal);
  else check_eval<BLACK>(pos, legal);
  const Position before = pos;
  for (std::uint32_t word : legal) {
    const Move m = static_cast<Move>(word);
    const Board::UndoRecord undo = make_checked<Board>(pos, m);
    checked_legal_moves<Board>(pos);
    unmake<Board>(pos, undo, m);
    FUZZ_CHECK(same_position<Board>(pos, before));
  }
  return 0;
}
