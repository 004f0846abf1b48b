/*
 * Replays a move list on a mailbox position and returns the legal replies as a set of move texts,
 * throwing when the FEN or a move is not accepted.
 */
#include "board_oracle.h"

#include <memory>
#include <sstream>
#include <stdexcept>

#include "mailbox/board/geometry.h"
#include "mailbox/board/position.h"
#include "mailbox/movegen/movegen.h"
#include "shell/move_text.h"
#include "common/boards.h"
#include "common/fen.h"

namespace uci_test {

using namespace quenfel;
using namespace quenfel::mailbox;

std::set<std::string> legal_move_texts(const std::string& fen, const std::vector<std::string>& moves) {
  quenfel::testing::init_boards();
  auto pos = std::make_unique<Position>();
  if (fen == "startpos") {
    set_start_position(*pos);
  } else {
    if (!quenfel::testing::read_fen_text(*pos, fen))
      throw std::runtime_error("bad fen in test: " + fen);
  }
  for (const auto& text : moves) {
    // Each text is looked up in the position left by the moves before it: in e2e4 c7c5, the second
    // is Black's move only once the first is made.
    Move m = quenfel::text_to_move(*pos, text.c_str());
    if (m == NO_MOVE) throw std::runtime_error("illegal move in test: " + text);
    // Dropped after each move, since nothing here is taken back.
    UndoRecord undo;
    if (pos->sideToMove == WHITE) make_move<WHITE>(*pos, undo, m);
    else make_move<BLACK>(*pos, undo, m);
  }
  Move list[MAX_MOVES];
  // With no legal move n is 0 and the set comes back empty, which callers can test for mate or
  // stalemate.
  int n = with_colour(pos->sideToMove, [&]<int Us> { return legal_moves<Us>(*pos, list); });
  std::set<std::string> texts;
  for (int i = 0; i < n; ++i) {
    char buf[8];
    move_to_text(buf, list[i]);
    texts.insert(buf);
  }
  return texts;
}

}  // namespace uci_test
