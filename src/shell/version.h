// What a program says of itself on its command line: --version and --help.
#pragma once
#include <string>

namespace quenfel::shell {

// One line: the program, its version, its commit, the compiler and the target, e.g.
// "quenfel64 1.0.0 (commit 4a237ba, g++ 12.2.0, x86-64 Linux)".
std::string version_line(const char* program);

// The usage of a program's command line, a few lines ending in a newline.
std::string help_text(const char* program, bool speed_command);

}  // namespace quenfel::shell
