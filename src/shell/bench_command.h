// The bench as the programs' command line and the tool run it: the searches report in the
// dialect of the board's program, into a sink. They must: reading a line back from the table
// makes and unmakes its moves, which on the mailbox board leaves its piece lists in another
// order, so the node count of a search depends on what it reports.
#pragma once
#include <cstdio>
#include <string_view>

#include "dev/bench.h"
#include "shell/dialect.h"
#include "shell/uci_host.h"
#include "shell/options.h"

namespace quenfel::shell {

template <class B>
BenchResult run_reported_bench(const Dialect& dialect, int depth, std::FILE* out, std::FILE* err, const char* program) {
  const Options options;  // one thread, one line
  UciHost<B> host(dialect, options);
  host.out = std::fopen("/dev/null", "w");
  if (host.out == nullptr) host.out = std::tmpfile();
  if (host.out == nullptr) {
    std::fprintf(err, "%s: cannot open a sink for the search output\n", program);
    return {};
  }
  const BenchResult r = run_bench<B>(depth, host, out, err, program);
  std::fclose(host.out);
  return r;
}

// A program started with arguments: "bench [DEPTH]" runs the bench on the program's board B
// and ends with the line "N nodes M nps" (exit status 0); anything else is a usage line on
// standard error and exit status 2.
template <class B> int bench_command(int argc, char** argv, const Dialect& dialect) {
  int depth = DEFAULT_BENCH_DEPTH;
  bool usable = argc >= 2 && argc <= 3 && std::string_view(argv[1]) == "bench";
  if (usable && argc == 3) usable = (depth = read_bench_depth(argv[2])) != 0;
  if (!usable) {
    std::fprintf(stderr,
                 "usage: %s [bench [DEPTH] | --help | --version]  (no argument: UCI on standard input; DEPTH 1..%d, "
                 "default %d)\n",
                 dialect.name, MAX_BENCH_DEPTH, DEFAULT_BENCH_DEPTH);
    return 2;
  }
  const BenchResult r = run_reported_bench<B>(dialect, depth, stdout, stderr, dialect.name);
  if (!r.ok) return 2;
  std::printf("%llu nodes %llu nps\n", static_cast<unsigned long long>(r.nodes), static_cast<unsigned long long>(r.nps));
  std::fflush(stdout);
  return 0;
}

}  // namespace quenfel::shell
