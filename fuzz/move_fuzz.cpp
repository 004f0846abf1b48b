// Move text of one board (FUZZ_BOARD, set per target in CMakeLists.txt): words of arbitrary text
// given to text_to_move on a walk from one of a few positions. A word that names a move
// makes it; a word starting with '-' that names none takes the last move back. Every
// position reached goes through the generator checks, and the moves of the position two
// plies earlier (same colour) go through the stored-move tests; at the end every move is
// taken back and each earlier position must come back exactly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "board_checks.h"
#include "shell/move_text.h"

namespace {

using namespace fuzz;
using Board = FUZZ_BOARD;
using Position = Board::Position;
using Move = Board::Move;

constexpr const char* BASES[][4] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-"},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "w", "-", "-"},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1", "w", "kq", "-"},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R", "b", "KQ", "-"},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R", "w", "KQ", "-"},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR", "w", "KQkq", "f6"},
    {"1n2k3/PPP5/8/8/8/8/5ppp/3K2N1", "b", "-", "-"},
};
constexpr int BASE_COUNT = sizeof BASES / sizeof BASES[0];
constexpr std::size_t MAX_PLIES = 400;

struct Step {
  Move move;
  Board::UndoRecord undo;
  Position* before;  // the position the move was made in
};

Position* positions = nullptr;  // MAX_PLIES + 1 positions: before each step, then the last

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Board::init();
  positions = new Position[MAX_PLIES + 1];
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static Position pos;
  const char* const* fen = BASES[data[0] % BASE_COUNT];
  if (!load_fen<Board>(pos, fen[0], fen[1], fen[2], fen[3])) std::abort();
  const Words w(data + 1, size - 1);

  std::vector<Step> steps;
  std::vector<MoveList> pseudo;  // pseudo-legal moves of each position on the walk
  pseudo.push_back(pseudo_legal_moves<Board>(pos));
  for (const char* word : w.words) {
    const Move m = quenfel::text_to_move(pos, word);
    check_consistent<Board>(pos);
    if (m == Move{}) {
      if (word[0] == '-' && !steps.empty()) {
        const Step s = steps.back();
        steps.pop_back();
        pseudo.pop_back();
        unmake<Board>(pos, s.undo, s.move);
        FUZZ_CHECK(same_position<Board>(pos, *s.before));
      }
      continue;
    }
    if (steps.size() >= MAX_PLIES) break;
    // The word names this move: its first four characters and, for a promotion, the fifth
    // (in either case).
    char text[8];
    move_to_text(text, m);
    FUZZ_CHECK(std::strncmp(text, word, 4) == 0);
    FUZZ_CHECK(text[4] == '\0' || (word[4] | 0x20) == text[4]);
    const MoveList legal = checked_legal_moves<Board>(pos);
    FUZZ_CHECK(std::binary_search(legal.begin(), legal.end(), static_cast<std::uint32_t>(m)));
    Position* before = &positions[steps.size()];
    *before = pos;
    const Board::UndoRecord undo = make_checked<Board>(pos, m);
    steps.push_back({m, undo, before});
    pseudo.push_back(pseudo_legal_moves<Board>(pos));
    if (pseudo.size() >= 3) check_stored_moves<Board>(pos, pseudo[pseudo.size() - 3]);
  }
  checked_legal_moves<Board>(pos);
  while (!steps.empty()) {
    const Step s = steps.back();
    steps.pop_back();
    unmake<Board>(pos, s.undo, s.move);
    FUZZ_CHECK(same_position<Board>(pos, *s.before));
  }
  return 0;
}
