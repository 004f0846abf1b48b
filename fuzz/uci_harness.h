// The command handler of a program, fed a fuzz input as its standard input: the input is
// read through the engine's own line reader (from a memory file), and every line goes to
// the engine's execute_command, as in the program's loop. The harness changes lines only
// where one input could otherwise run for minutes or reach outside:
//   - go: a "depth 2" is put in front of the other limits, and a depth value outside
//     0..MAX_DEPTH becomes MAX_DEPTH; a go infinite or go ponder still waits
//     for stop, and ends at the latest when the input has been read to its end (the engine
//     ends such a search at the end of its standard input);
//   - speed N and go perft N: N from 4 to 30 becomes 3 (a larger N is refused by the
//     engine, and stays);
//   - setoption name Hash value N: N above 32 becomes 32 (every size costs a clear);
//   - file P: only names without '/', i.e. the files the harness made in its directory.
// And a search that is still running after SEARCH_POLLS looks at its input (each line of
// the input starts a new count) reads a "stop" line there, as if one had arrived then.
// The dialect may differ from the program's only in its poll interval (1000 nodes), so that
// a search is cut after about SEARCH_POLLS thousand nodes.
// After every line the main position is checked against a recomputation.
#pragma once
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board_checks.h"
#include "shell/linereader.h"
#include "shell/go.h"
#include "shell/uci.h"

namespace fuzz {

// A program's dialect with the harness's poll interval.
constexpr quenfel::shell::Dialect fuzz_dialect(quenfel::shell::Dialect d) {
  d.poll_interval = 1000;
  return d;
}

constexpr int MAX_DEPTH = 6;
constexpr int SEARCH_POLLS = 6;
constexpr const char* MAX_DEPTH_TEXT = "6";
constexpr const char* DEFAULT_DEPTH_TEXT = "2";

// The files a fuzz input can name with "file": in a fresh directory under TMPDIR (or /tmp)
// that becomes the working directory of the process.
inline void make_command_files() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quenfel_fuzz_XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr || ::chdir(dir.c_str()) != 0) std::abort();
  auto write = [](const char* name, const std::string& text) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  write("empty", "");
  write("self", "isready\nfile self\nposition startpos moves e2e4\ngo depth 1\n");
  write("quit", "isready\nquit\nisready\n");
  write("cmds",
        "uci\nsetoption name MultiPV value 3\nposition startpos moves e2e4 e7e5\ngo depth 2\n"
        "stop\nponderhit\nposition fen 8/8/8/8/8/8/8/K6k w - -\ngo depth 2 wtime 100\n"
        "setoption name MultiPV value 1\nposition startpos moves e2e4 zzzz\n");
  write("nest", "file cmds\nfile nest2\nfile missing\nfile dir\n");
  write("nest2", "file self\nfile empty\nfile bin\n");
  std::string bin;
  for (int i = 0; i < 512; ++i) bin.push_back(static_cast<char>((i * 37) & 255));
  const char tail[] = "\r\nisready\r\n\0stop\n";
  bin.append(tail, sizeof tail - 1);
  write("bin", bin);
  ::mkdir("dir", 0700);
}

// The fuzz input as a file descriptor positioned at its start.
inline int memory_file(const std::uint8_t* data, std::size_t size) {
  int fd = ::memfd_create("fuzz_input", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    ssize_t w = ::write(fd, data + done, size - done);
    if (w <= 0) std::abort();
    done += static_cast<std::size_t>(w);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  return fd;
}

template <class B> class UciHarness {
 public:
  using Engine = quenfel::shell::Engine<B>;
  using Context = quenfel::SearchContext<B>;

  // The board's tables must be filled before; the dialect lives as long as the harness.
  explicit UciHarness(const quenfel::shell::Dialect& dialect) {
    make_command_files();
    sink_ = std::fopen("/dev/null", "w");
    if (sink_ == nullptr) std::abort();
    engine_ = std::make_unique<Engine>(dialect);
    quenfel::shell::startup(*engine_, no_input_, sink_);
  }

  Engine& engine() { return *engine_; }

  void run(const std::uint8_t* data, std::size_t size) {
    Engine& e = *engine_;
    reset();
    quenfel::shell::LineReader reader(memory_file(data, size), true);
    CappedInput input(reader);
    e.host.input = &input;
    Context& ctx = *e.main;
    quenfel::shell::Tokens tokens, line;
    while (!e.quit && !e.host.quit_read) {
      if (!reader.read_command(tokens)) break;
      input.new_line();
      rewrite(tokens, line);
      quenfel::shell::execute_command(e, ctx, line);
      check_consistent<B>(ctx.pos);
      FUZZ_CHECK(ctx.pos.ply >= 0 && ctx.pos.ply < quenfel::MAX_HISTORY);
    }
    e.host.input = &no_input_;
  }

 private:
  struct NoInput final : quenfel::CommandInput {
    bool input_waiting() override { return false; }
    bool read_command(std::vector<std::string_view>& tokens) override {
      tokens.clear();
      return false;
    }
  };

  // What a search reads while it runs: the input, and a stop once the search has looked
  // SEARCH_POLLS times.
  class CappedInput final : public quenfel::CommandInput {
   public:
    explicit CappedInput(quenfel::CommandInput& in) : in_(in) {}
    void new_line() { polls_ = 0; }
    bool input_waiting() override { return ++polls_ >= SEARCH_POLLS || in_.input_waiting(); }
    bool read_command(std::vector<std::string_view>& tokens) override {
      if (polls_ >= SEARCH_POLLS) {
        polls_ = 0;
        tokens.assign({"stop"});
        return true;
      }
      return in_.read_command(tokens);
    }

   private:
    quenfel::CommandInput& in_;
    int polls_ = 0;
  };

  // Every input starts from the state after start-up.
  void reset() {
    Engine& e = *engine_;
    // Helpers may still be finishing the last search: nothing changes before they are idle.
    quenfel::shell::park_all_helpers(e.shared);
    e.file_depth = 0;
    if (e.options.hash_size != 16 || !e.tt.allocated()) e.tt.allocate(16);
    e.options = quenfel::shell::Options{};
    Context& ctx = *e.main;
    ctx.state() = {};
    ctx.poll_countdown = ctx.poll_interval();
    ctx.limits = {};
    ctx.limits.wait_for_stop = true;
    e.quit = false;
    e.host.quit_read = false;
    e.host.bestmove_withheld = false;
    set_start_position(ctx.pos);
    if (touched_) {
      // What a search or speed leaves behind; the tables are kept, only emptied.
      e.tt.clear();
      reset_ordering(ctx);
      ctx.material_table->clear();
      ctx.pawn_table->clear();
      touched_ = false;
    }
  }

  void rewrite(const quenfel::shell::Tokens& in, quenfel::shell::Tokens& out) {
    using quenfel::shell::parse_number;
    out = in;
    const std::size_t n = in.size();
    if (n == 0) return;
    if (in[0] == "go" && n >= 2) {
      touched_ = true;
      out.assign({in[0], "depth", DEFAULT_DEPTH_TEXT});
      for (std::size_t i = 1; i < n; ++i) {
        std::string_view t = in[i];
        if (i >= 2 && in[i - 1] == "depth") {
          const int d = parse_number(t);
          if (d < 0 || d > MAX_DEPTH) t = MAX_DEPTH_TEXT;
        }
        if (i >= 2 && in[i - 1] == "perft" && counts_long(t)) t = MAX_COUNT_TEXT;
        out.push_back(t);
      }
    } else if (in[0] == "speed" && n == 2) {
      touched_ = true;
      if (counts_long(in[1])) out[1] = MAX_COUNT_TEXT;
    } else if (in[0] == "setoption" && n == 5 && in[2] == "Hash") {
      if (parse_number(in[4]) > 32) out[4] = "32";
    } else if (in[0] == "file" && n == 2) {
      touched_ = true;
      if (in[1].find('/') != std::string_view::npos) out.clear();
    }
  }

  // A count of the move tree deeper than 3 plies that the engine would run.
  static bool counts_long(std::string_view depth) {
    const int d = quenfel::shell::parse_number(depth);
    return d > 3 && d <= quenfel::MAX_PERFT_DEPTH;
  }
  static constexpr const char* MAX_COUNT_TEXT = "3";

  NoInput no_input_;
  std::FILE* sink_ = nullptr;
  std::unique_ptr<Engine> engine_;
  bool touched_ = true;
};

}  // namespace fuzz
