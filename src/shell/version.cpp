// The version comes from the build (quenfel_version.h, written by tools/version.sh); the
// compiler and the target from the compiler's own macros.
#include "shell/version.h"

#include "dev/bench.h"
#include "quenfel_version.h"

namespace quenfel::shell {

namespace {

// Builds the two texts a program prints about itself, a version line and a usage text, and returns
// them as strings without printing. The preprocessor picks the compiler and target names, so both
// are fixed at build time. version_line joins those names to the build's version and commit, while
// help_text needs only its arguments and the bench depth constants.
#define QUENFEL_TEXT(x) #x
// The extra step makes the argument expand before # quotes it: a macro defined as 3 gives "3",
// where QUENFEL_TEXT alone would give the macro's name.
#define QUENFEL_NUMBER(x) QUENFEL_TEXT(x)

// The order of the tests matters: em++ is built on clang and also defines __clang__, and clang
// also defines __GNUC__, so the more specific compiler has to be asked for first.
constexpr const char* compiler() {
#if defined(__EMSCRIPTEN__)
  return "em++ " QUENFEL_NUMBER(__EMSCRIPTEN_major__) "." QUENFEL_NUMBER(__EMSCRIPTEN_minor__) "." QUENFEL_NUMBER(
      __EMSCRIPTEN_tiny__);
#elif defined(__clang__)
  return "clang++ " __clang_version__;
#elif defined(__GNUC__)
  return "g++ " __VERSION__;
#else
  return "an unknown compiler";
#endif
}

// Pairs of processor and system come before the bare processor tests, which would otherwise match
// first and drop the system's name.
constexpr const char* target() {
#if defined(__EMSCRIPTEN__)
  return "WebAssembly";
#elif defined(__x86_64__) && defined(_WIN32)
  return "x86-64 Windows";
#elif defined(__x86_64__) && defined(__linux__)
  return "x86-64 Linux";
#elif defined(__aarch64__) && defined(__linux__)
  return "aarch64 Linux";
#elif defined(__aarch64__) && defined(__APPLE__)
  return "aarch64 macOS";
#elif defined(__x86_64__) && defined(__APPLE__)
  return "x86-64 macOS";
#elif defined(__x86_64__)
  return "x86-64";
#elif defined(__aarch64__)
  return "aarch64";
#else
  return "an unknown target";
#endif
}

}  // namespace

std::string version_line(const char* program) {
  std::string line = program;
  // Adjacent literals are joined by the compiler, so QUENFEL_VERSION and QUENFEL_COMMIT must both
  // expand to string literals.
  line += " " QUENFEL_VERSION " (commit " QUENFEL_COMMIT ", ";
  line += compiler();
  // clang's version text may end in a space.
  while (line.back() == ' ') line.pop_back();
  line += ", ";
  line += target();
  line += ")";
  return line;
}

std::string help_text(const char* program, bool speed_command) {
  const std::string p = program;
  std::string text = "usage: " + p + " [bench [DEPTH] | --help | --version]\n";
  text += "Without arguments " + p + " is a UCI chess engine: it reads commands (uci, position, go, stop,\n"
          "quit, ...) on standard input and answers on standard output, as chess GUIs expect.\n";
  text += "  bench [DEPTH]  search the bench positions to DEPTH (1 to " + std::to_string(MAX_BENCH_DEPTH) +
          ", default " + std::to_string(DEFAULT_BENCH_DEPTH) + "),\n"
          "                 one thread; the last line is \"N nodes M nps\"\n";
  text += "  --help         this text\n";
  text += "  --version      the program, its version, commit, compiler and target\n";
  // The flag swaps the whole line: with it the speed command is listed, without it the MultiPV
  // option is mentioned instead.
  text += speed_command ? "Beyond UCI: go perft N, speed N (move generation speed), file PATH.\n"
                        : "Beyond UCI: go perft N, file PATH; the MultiPV option gives several lines.\n";
  text += "See the manual page: man " + p + "\n";
  return text;
}

}  // namespace quenfel::shell
