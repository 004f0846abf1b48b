// Where the tests find the built programs and the repository's data files: the build and
// source folders, known at configure time (a file generated there defines them, so that the
// test sources compile alike in every clone).
#pragma once

namespace quenfel::testing {
const char* build_dir();
const char* source_dir();
}  // namespace quenfel::testing

#define QUENFEL_BUILD_DIR (::quenfel::testing::build_dir())
#define QUENFEL_SOURCE_DIR (::quenfel::testing::source_dir())
