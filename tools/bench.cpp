// quenfel-tool bench [DEPTH]: the engine's bench (dev/bench.h) on either board, reported as
// that board's program reports it; last line
// "nodes N nps M".
#include <cstdio>

#include "bitboard/board.h"
#include "commands.h"
#include "mailbox/board.h"
#include "shell/bench_command.h"

namespace quenfel::tool {

namespace {

template <class B> int bench(const shell::Dialect& dialect, int depth) {
  B::init();
  const BenchResult r = shell::run_reported_bench<B>(dialect, depth, stdout, stderr, "quenfel-tool");
  if (!r.ok) return 2;
  std::printf("nodes %llu nps %llu\n", static_cast<unsigned long long>(r.nodes), static_cast<unsigned long long>(r.nps));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int cmd_bench(BoardKind board, const Args& args) {
  int depth = DEFAULT_BENCH_DEPTH;
  if (args.size() > 1) {
    std::fputs("usage: quenfel-tool bench [DEPTH]\n", stderr);
    return 2;
  }
  if (args.size() == 1) {
    depth = read_bench_depth(args[0].c_str());
    if (depth == 0) {
      std::fprintf(stderr, "quenfel-tool: bench depth must be 1..%d, not '%s'\n", MAX_BENCH_DEPTH,
                   args[0].c_str());
      return 2;
    }
  }
  return board == BoardKind::Bitboard ? bench<BitboardBoard>(shell::QUENFEL64_DIALECT, depth)
                                       : bench<MailboxBoard>(shell::QUENFEL32_DIALECT, depth);
}

}  // namespace quenfel::tool
