// A program's whole run after its board's tables are filled: --version or --help, the bench
// when it has other arguments, otherwise UCI on standard input and output in its dialect.
#pragma once
#include <cstdio>
#include <memory>
#include <string_view>

#include "shell/bench_command.h"
#include "shell/dialect.h"
#include "shell/rawio.h"
#include "shell/uci.h"
#include "shell/version.h"

namespace quenfel::shell {

template <class B>
int run_program(int argc, char** argv, const Dialect& dialect, void (*speed)(Engine<B>&, SearchContext<B>&, int) = nullptr) {
  open_standard_streams();  // before anything opens a file or a pipe
  set_output_mode();        // the same lines on every platform
  if (argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "--help")) {
    const bool version = std::string_view(argv[1]) == "--version";
    const std::string text = version ? version_line(dialect.name) + "\n" : help_text(dialect.name, speed != nullptr);
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc > 1) return bench_command<B>(argc, argv, dialect);
  auto engine = std::make_unique<Engine<B>>(dialect);
  engine->speed = speed;
  return run_engine_on_standard_streams(*engine);
}

}  // namespace quenfel::shell
