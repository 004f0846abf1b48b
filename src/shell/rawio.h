// The raw byte input of the engine, the only part of its input that differs between
// operating systems: open a file for reading, read what a descriptor has (blocking), close.
// Everything above it (lines, the queue of standard input) is the same on every platform.
#pragma once
#include <cstddef>

namespace quenfel::shell {

// A descriptor for reading the named file, or -1 when it cannot be opened.
int open_for_reading(const char* path);

// Reads up to size bytes from fd, waiting until at least one is there. Returns the number
// read, or 0 at the end of the input or on an error that ends it (a closed pipe, a
// directory). Interrupted reads are retried.
std::size_t read_some(int fd, char* buffer, std::size_t size);

void close_descriptor(int fd);

// Standard output written byte for byte, so that every platform writes the same lines (a
// newline alone ends each), to pipes and files; a Windows console keeps the C library's
// carriage return before each newline.
void set_output_mode();

}  // namespace quenfel::shell
