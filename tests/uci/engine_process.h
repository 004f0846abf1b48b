// Drives a built engine program through pipes. Every read has a time-out, so an engine that
// hangs fails the test instead of blocking it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace uci_test {

std::string engine_path(const char* name = "quenfel32");

class EngineProcess {
 public:
  // Standard input is a pipe, or the named regular file when stdin_file is given; args are
  // the program's arguments.
  explicit EngineProcess(const std::string& stdin_file = "", const char* name = "quenfel32",
                         const std::vector<std::string>& args = {});
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  void send(const std::string& line) { send_raw(line + "\n"); }
  void send_raw(const std::string& bytes);
  void close_stdin();

  // The next output line without its newline, or nothing after timeout_ms.
  std::optional<std::string> read_line(int timeout_ms = 10000);
  // Lines up to and including the first that starts with prefix; empty on time-out or when
  // the output ends first (then `complete` is false).
  std::vector<std::string> read_until(const std::string& prefix, int timeout_ms = 10000,
                                      bool* complete = nullptr);
  // Sends isready and returns every line printed before the readyok it answers with.
  std::vector<std::string> sync(int timeout_ms = 10000);
  // Waits for the program to end; false on time-out. status is the waitpid status.
  bool wait_exit(int timeout_ms, int* status = nullptr);
  // Whatever the program wrote to standard error so far.
  std::string error_output() const;

 private:
  pid_t pid_ = -1;
  int to_engine_ = -1;
  int from_engine_ = -1;
  std::string stderr_path_;
  std::string pending_;
  bool exited_ = false;
  bool out_closed_ = false;
};

// A temporary file holding text; removed on destruction.
class TempFile {
 public:
  explicit TempFile(const std::string& text);
  ~TempFile();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace uci_test
