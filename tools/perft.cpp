// perft and divide: leaf counts of the legal move tree (the count itself is the engine's,
// dev/perft.h) on a FEN from the command line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bitboard/board.h"
#include "commands.h"
#include "mailbox/board.h"
#include "dev/perft.h"

namespace quenfel::tool {

namespace {

// Stands in when the command line gives no FEN or the single word startpos. It is split on spaces
// like a typed FEN, so it must keep at least four fields.
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

template <class Board> struct Perft {
  using Position = typename Board::Position;
  using Move = typename Board::Move;

  // Reads fields[0] to fields[3] without a bounds check, so the caller must pass at least four; a
  // fifth and sixth field (the move counters) are accepted but not used. Returns the exit status:
  // 2 for a rejected position, 0 after printing the count. Notes and errors go to stderr, which
  // leaves stdout to the counts.
  static int run(int depth, const std::vector<std::string>& fields, bool by_move, bool chess960) {
    Board::init();
    auto pos = std::make_unique<Position>();
    fen_fields::FenReport report;
    if (!read_fen(*pos, fields[0].c_str(), fields[1].c_str(), fields[2].c_str(), fields[3].c_str(), nullptr,
                  report, chess960)) {
      std::fprintf(stderr, "quenfel-tool: FEN rejected: %s\n", report.rejected);
      return 2;
    }
    for (int i = 0; i < report.dropped_count; ++i) std::fprintf(stderr, "quenfel-tool: %s\n", report.dropped[i]);
    if (const char* problem = position_problem(*pos)) {
      std::fprintf(stderr, "quenfel-tool: position rejected: %s\n", problem);
      return 2;
    }
    const char* notes[5];
    // Runs before the count, since rights left in the position would be part of the state the move
    // tree grows from.
    const int dropped = drop_impossible_rights(*pos, notes);
    for (int i = 0; i < dropped; ++i) std::fprintf(stderr, "quenfel-tool: %s\n", notes[i]);
    NoCountPoll poll;
    std::uint64_t nodes;
    if (by_move) {
      // The callback prints one line per root move with the leaves below it; chess960 is captured
      // because it affects how a move is written.
      nodes = perft_divide<Board>(*pos, depth, poll, [chess960](Move m, std::uint64_t below) {
        char text[8];
        move_to_text(text, m, chess960);
        std::printf("%s %llu\n", text, static_cast<unsigned long long>(below));
      });
    } else {
      nodes = perft<Board>(*pos, depth, poll);
    }
    std::printf("nodes %llu\n", static_cast<unsigned long long>(nodes));
    std::fflush(stdout);
    return 0;
  }
};

}  // namespace

int cmd_perft(BoardKind board, const Args& args, bool divide, bool chess960) {
  const char* name = divide ? "divide" : "perft";
  if (args.empty()) {
    std::fprintf(stderr, "quenfel-tool: %s needs a DEPTH (and optionally a FEN)\n", name);
    return 2;
  }
  char* end = nullptr;
  const long depth = std::strtol(args[0].c_str(), &end, 10);
  // The empty check is needed because strtol on "" leaves end at the terminator, just as a full
  // parse does; "5x" stops at the x and is refused. An overflowing number comes back as LONG_MAX
  // or LONG_MIN and fails the range test. Divide starts at 1, as depth 0 has no root move to list.
  if (args[0].empty() || *end != '\0' || depth < (divide ? 1 : 0) || depth > MAX_PERFT_DEPTH) {
    std::fprintf(stderr, "quenfel-tool: bad %s depth '%s' (a number from %d to %d)\n", name, args[0].c_str(),
                 divide ? 1 : 0, MAX_PERFT_DEPTH);
    return 2;
  }
  // The FEN may come as one argument or as several; split it into its fields.
  std::string joined;
  for (std::size_t i = 1; i < args.size(); ++i) joined += (i > 1 ? " " : "") + args[i];
  std::vector<std::string> fields;
  std::istringstream in(joined);
  for (std::string f; in >> f;) fields.push_back(f);
  // Only a lone startpos counts: "startpos w" stays at two fields and is refused below.
  if (fields.empty() || (fields.size() == 1 && fields[0] == "startpos")) {
    std::istringstream start(START_FEN);
    fields.clear();
    for (std::string f; start >> f;) fields.push_back(f);
  }
  if (fields.size() < 4 || fields.size() > 6) {
    std::fprintf(stderr, "quenfel-tool: a FEN has 4 to 6 fields, got %zu: '%s'\n", fields.size(), joined.c_str());
    return 2;
  }

  return board == BoardKind::Bitboard ? Perft<BitboardBoard>::run(static_cast<int>(depth), fields, divide, chess960)
                                      : Perft<MailboxBoard>::run(static_cast<int>(depth), fields, divide, chess960);
}

}  // namespace quenfel::tool
