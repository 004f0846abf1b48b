// quenfel-tool: developer commands (perft, divide, bench, eval) for either board.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "shell/rawio.h"

namespace {

// Reads the command line from left to right and hands what follows the command name to one
// subcommand, whose return value becomes the exit status. Usage and error messages go to stderr,
// so stdout is left to the results.
void usage() {
  std::fputs(
      "usage: quenfel-tool [--board mailbox|bitboard] [--chess960] COMMAND ARGS...\n"
      "  perft DEPTH FEN...    leaf count of the legal move tree (last line: nodes N)\n"
      "  divide DEPTH FEN...   the count below each root move, then nodes N\n"
      "  bench [DEPTH]         fixed positions searched to a fixed depth (last line: nodes N nps M)\n"
      "  eval FEN...           the evaluation by term group (last line: eval N)\n"
      "  --chess960: FEN castling rights by rook file (Shredder-FEN, X-FEN), castling written\n"
      "  as the king taking its own rook (e1h1)\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quenfel::tool;
  quenfel::shell::set_output_mode();  // the same lines on every platform
  BoardKind board = BoardKind::Mailbox;
  int i = 1;
  // The options are tested once each and in this order. With "--chess960 --board bitboard perft 3"
  // this test fails, --chess960 is consumed below, and "--board" is then taken as the command name
  // and rejected as unknown.
  if (i < argc && std::strcmp(argv[i], "--board") == 0) {
    if (i + 1 >= argc) { usage(); return 2; }
    if (std::strcmp(argv[i + 1], "mailbox") == 0) board = BoardKind::Mailbox;
    else if (std::strcmp(argv[i + 1], "bitboard") == 0) board = BoardKind::Bitboard;
    else { std::fprintf(stderr, "quenfel-tool: unknown board '%s'\n", argv[i + 1]); return 2; }
    i += 2;
  }
  bool chess960 = false;
  if (i < argc && std::strcmp(argv[i], "--chess960") == 0) {
    chess960 = true;
    ++i;
  }
  if (i >= argc) { usage(); return 2; }
  const char* cmd = argv[i++];
  // The index is already past the command name, so "perft 3 startpos" gives the arguments 3 and
  // startpos. A command with nothing after it gets an empty list.
  Args args(argv + i, argv + argc);
  if (std::strcmp(cmd, "perft") == 0) return cmd_perft(board, args, false, chess960);
  if (std::strcmp(cmd, "divide") == 0) return cmd_perft(board, args, true, chess960);
  if (std::strcmp(cmd, "bench") == 0) return cmd_bench(board, args);
  if (std::strcmp(cmd, "eval") == 0) return cmd_eval(board, args, chess960);
  std::fprintf(stderr, "quenfel-tool: unknown command '%s'\n", cmd);
  usage();
  return 2;
}
