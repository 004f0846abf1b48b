// An auto-reset signal between two threads: release sets it (a second release before it is
// taken changes nothing), acquire waits until it is set and clears it, try_acquire clears it
// when it is set and never waits. What std::binary_semaphore promises, on a mutex and a
// condition variable: the semaphore of GCC 12's library on systems without a futex (Windows)
// can miss a wake-up and leave a waiter asleep for good.
#pragma once
#include <condition_variable>
#include <mutex>

namespace quenfel::shell {

class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  void release() {
    // Notified under the lock: a waiter that wakes may destroy the signal at once.
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    cv_.notify_one();
  }
  void acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return set_; });
    set_ = false;
  }
  bool try_acquire() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool was_set = set_;
    set_ = false;
    return was_set;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_ = false;
};

}  // namespace quenfel::shell
