// A source of command lines: the queue of standard input and the reader of command files
// implement it; the command loop reads it, and the UCI host reads it while a search runs.
#pragma once
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

namespace quenfel {

class CommandInput {
 public:
  virtual ~CommandInput() = default;
  // True when a line, or the end of the input, waits to be read: read_command then returns
  // without waiting.
  virtual bool input_waiting() = 0;
  // Reads one line and splits it into white-space separated tokens (views into a buffer
  // owned by the reader, valid until the next call). Returns false at end of input.
  virtual bool read_command(std::vector<std::string_view>& tokens) = 0;
  // True when a line that is just "quit" waits among the lines not yet read (a source that
  // cannot tell says false).
  virtual bool quit_waiting() { return false; }
  // Waits, without using the processor, until a line or the end of the input waits (true)
  // or ms milliseconds have passed (false). A source that cannot be waited on sleeps.
  virtual bool wait_input(int ms) {
    if (input_waiting()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return input_waiting();
  }
};

}  // namespace quenfel
