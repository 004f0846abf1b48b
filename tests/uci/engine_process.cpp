/*
 * Starts an engine program as a child process and talks to it over pipes, or feeds it a file as
 * standard input. The constructor forks and leaves the parent with a write end and a read end.
 * Output bytes collect in pending_, from which read_line cuts whole lines; read_until and sync are
 * built on it. Standard error goes to a temporary file that error_output reads back and the
 * destructor removes.
 */
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include "common/paths.h"

namespace uci_test {

namespace {
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
std::string make_temp_path(const char* stem) {
  std::string path = std::string("/tmp/") + stem + "_XXXXXX";
  // mkstemp creates the file and writes the final name over the X's in place, so path must be a
  // writable buffer.
  int fd = ::mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return path;
}
}  // namespace

std::string engine_path(const char* name) { return std::string(QUENFEL_BUILD_DIR) + "/" + name; }

EngineProcess::EngineProcess(const std::string& stdin_file, const char* name, const std::vector<std::string>& args) {
  ::signal(SIGPIPE, SIG_IGN);
  stderr_path_ = make_temp_path("quenfel_stderr");
  int in_pipe[2] = {-1, -1}, out_pipe[2];
  // Without O_CLOEXEC the child would keep a write end of its own input and never see it end. The
  // dup2 copies do not carry the flag and survive execv.
  if (stdin_file.empty() && ::pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string path = engine_path(name);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int in = stdin_file.empty() ? in_pipe[0] : ::open(stdin_file.c_str(), O_RDONLY);
    int err = ::open(stderr_path_.c_str(), O_WRONLY | O_TRUNC);
    // _exit skips the exit handlers and stream buffers copied from the parent; 126 then shows up
    // in the status from wait_exit.
    if (in < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err, 2);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  if (stdin_file.empty()) {
    ::close(in_pipe[0]);
    to_engine_ = in_pipe[1];
  }
  ::close(out_pipe[1]);
  from_engine_ = out_pipe[0];
}

EngineProcess::~EngineProcess() {
  close_stdin();
  // Closed input lets the engine end by itself; after 3 seconds it is killed and reaped.
  if (!exited_ && !wait_exit(3000)) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (from_engine_ >= 0) ::close(from_engine_);
  ::unlink(stderr_path_.c_str());
}

// A pipe may take only part of the bytes, hence the loop. With SIGPIPE ignored, writing to an
// ended engine fails here instead of killing the test.
void EngineProcess::send_raw(const std::string& bytes) {
  if (to_engine_ < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(to_engine_, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // the engine has gone; the reads will tell
    done += static_cast<std::size_t>(w);
  }
}

void EngineProcess::close_stdin() {
  if (to_engine_ >= 0) ::close(to_engine_);
  to_engine_ = -1;
}

std::optional<std::string> EngineProcess::read_line(int timeout_ms) {
  // Fixed once, so partial lines and interrupted calls do not extend the wait.
  const std::int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    std::size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    // Checked after pending_, so whole lines that arrived before the end are still handed out; a
    // last piece without a newline is not.
    if (out_closed_) return std::nullopt;
    std::int64_t left = deadline - now_ms();
    if (left <= 0) return std::nullopt;
    pollfd p{from_engine_, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return std::nullopt;
    char buf[65536];
    ssize_t n = ::read(from_engine_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out_closed_ = true;
      continue;
    }
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

std::vector<std::string> EngineProcess::read_until(const std::string& prefix, int timeout_ms, bool* complete) {
  const std::int64_t deadline = now_ms() + timeout_ms;
  std::vector<std::string> lines;
  if (complete) *complete = false;
  for (;;) {
    // With 0 ms left, read_line still returns a line that is already buffered.
    auto line = read_line(static_cast<int>(std::max<std::int64_t>(deadline - now_ms(), 0)));
    if (!line) return lines;
    lines.push_back(*line);
    if (line->rfind(prefix, 0) == 0) {
      if (complete) *complete = true;
      return lines;
    }
  }
}

std::vector<std::string> EngineProcess::sync(int timeout_ms) {
  send("isready");
  bool complete = false;
  auto lines = read_until("readyok", timeout_ms, &complete);
  if (!complete) {
    lines.push_back("<no readyok>");
    return lines;
  }
  lines.pop_back();
  return lines;
}

bool EngineProcess::wait_exit(int timeout_ms, int* status) {
  // The child can be reaped only once; a later call leaves *status untouched.
  if (exited_) return true;
  const std::int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    int st = 0;
    pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      if (status) *status = st;
      return true;
    }
    if (now_ms() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string EngineProcess::error_output() const {
  std::ifstream in(stderr_path_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TempFile::TempFile(const std::string& text) : path_(make_temp_path("quenfel_cmd")) {
  // The stream closes when the constructor returns, so the text is written out before path() can
  // be used.
  std::ofstream out(path_, std::ios::binary);
  out << text;
}

TempFile::~TempFile() { ::unlink(path_.c_str()); }

}  // namespace uci_test
