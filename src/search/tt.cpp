#include "search/tt.h"

#include <cstdlib>
#include <new>
#include <type_traits>
#if defined(_WIN32)
#include "core/windows_api.h"
#elif defined(__linux__)
#include <sys/mman.h>
#endif

namespace quenfel {

namespace {

constexpr std::uint64_t pack_data(std::uint32_t move, int lower, int upper) {
  return static_cast<std::uint64_t>(move) |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(lower))) << 32 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(upper))) << 48;
}
constexpr std::uint32_t data_move(std::uint64_t d) { return static_cast<std::uint32_t>(d); }
constexpr int data_lower(std::uint64_t d) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(d >> 32)); }
constexpr int data_upper(std::uint64_t d) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(d >> 48)); }

constexpr std::uint64_t pack_info(int move_depth, int lower_depth, int upper_depth, int max_depth, int age) {
  return static_cast<std::uint64_t>(move_depth & 255) | static_cast<std::uint64_t>(lower_depth & 255) << 8 |
         static_cast<std::uint64_t>(upper_depth & 255) << 16 | static_cast<std::uint64_t>(max_depth & 255) << 24 |
         static_cast<std::uint64_t>(age & 0xffff) << 32;
}
constexpr int info_move_depth(std::uint64_t i) { return static_cast<int>(i & 255); }
constexpr int info_lower_depth(std::uint64_t i) { return static_cast<int>((i >> 8) & 255); }
constexpr int info_upper_depth(std::uint64_t i) { return static_cast<int>((i >> 16) & 255); }
constexpr int info_max_depth(std::uint64_t i) { return static_cast<int>((i >> 24) & 255); }
constexpr int info_age(std::uint64_t i) { return static_cast<int>((i >> 32) & 0xffff); }

// An entry's two words as a probe reads them.
inline TTProbe unpack(std::uint64_t d, std::uint64_t inf) {
  TTProbe out;
  out.move = data_move(d);
  out.lower = data_lower(d);
  out.upper = data_upper(d);
  out.move_depth = info_move_depth(inf);
  out.lower_depth = info_lower_depth(inf);
  out.upper_depth = info_upper_depth(inf);
  out.max_depth = info_max_depth(inf);
  out.age = info_age(inf);
  return out;
}

constexpr auto relaxed = std::memory_order_relaxed;

// A store's bound at the edge of the score range (-MATE or MATE) is no bound.
constexpr bool is_lower_bound(int lower) { return lower > -MATE; }
constexpr bool is_upper_bound(int upper) { return upper < MATE; }

// Memory for the entries (bytes of them, in a table that may take at most `most` bytes), and
// its release: large pages where the system gives them, else ordinary memory. The probes
// land anywhere in the table, and with small pages nearly each one also misses the address
// translation cache.
#if defined(_WIN32)
// Large pages need the privilege to lock pages in memory (the "Lock pages in memory" right
// of the local security policy), enabled here only for the allocation; without it, or when
// the system has no run of large pages free, the table has ordinary pages. Large pages come
// whole: they are taken only when the rounded size still fits the table's bound.
void* large_page_memory(std::size_t bytes, std::size_t most) {
  const SIZE_T page = ::GetLargePageMinimum();
  if (page == 0 || bytes < page) return nullptr;
  const std::size_t rounded = (bytes + page - 1) / page * page;
  if (rounded > most) return nullptr;
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return nullptr;
  void* memory = nullptr;
  TOKEN_PRIVILEGES wanted{};
  wanted.PrivilegeCount = 1;
  wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (::LookupPrivilegeValueA(nullptr, "SeLockMemoryPrivilege", &wanted.Privileges[0].Luid)) {
    TOKEN_PRIVILEGES before{};
    DWORD before_size = sizeof before;
    // The call succeeds also when the privilege is not held; only the last error says so.
    if (::AdjustTokenPrivileges(token, FALSE, &wanted, sizeof before, &before, &before_size) &&
        ::GetLastError() == ERROR_SUCCESS) {
      memory = ::VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE);
      ::AdjustTokenPrivileges(token, FALSE, &before, 0, nullptr, nullptr);
    }
  }
  ::CloseHandle(token);
  return memory;
}

void* table_memory(std::size_t bytes, std::size_t most) {
  if (void* p = large_page_memory(bytes, most)) return p;
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void release_table_memory(void* p) {
  if (p != nullptr) ::VirtualFree(p, 0, MEM_RELEASE);
}
#else
// On Linux a table of 2 MB or more is aligned to 2 MB pages and offered to the kernel for
// transparent huge pages; where the kernel declines, the table has small pages; where the
// aligned block cannot be had, it is ordinary memory. Only the whole huge pages of the table
// are offered: the few entries past the last one keep small pages, so that the table takes
// no more memory than it has entries.
void* table_memory(std::size_t bytes, std::size_t) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
  if (bytes >= HUGE_PAGE) {
    const std::size_t whole = bytes / HUGE_PAGE * HUGE_PAGE;
    const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (void* p = std::aligned_alloc(HUGE_PAGE, rounded)) {
      madvise(p, whole, MADV_HUGEPAGE);
      if (rounded > whole) madvise(static_cast<char*>(p) + whole, rounded - whole, MADV_NOHUGEPAGE);
      return p;
    }
  }
#endif
  return std::malloc(bytes);
}

void release_table_memory(void* p) { std::free(p); }
#endif

}  // namespace

static_assert(std::is_trivially_destructible_v<std::atomic<std::uint64_t>>);

TransTable::~TransTable() { free(); }

std::size_t TransTable::entries_for(int hash_mb) {
  static_assert(sizeof(Entry) == 24);
  const std::size_t bytes = static_cast<std::size_t>(clamp_mb(hash_mb)) << 20;
  std::size_t n = 1;
  while ((n * 2 + BUCKET) * sizeof(Entry) <= bytes) n *= 2;
  return n + BUCKET;
}

bool TransTable::allocate(int hash_mb) {
  const std::size_t count = entries_for(hash_mb);
  void* memory = table_memory(count * sizeof(Entry), static_cast<std::size_t>(clamp_mb(hash_mb)) << 20);
  if (memory == nullptr) return false;
  Entry* fresh = static_cast<Entry*>(memory);
  for (std::size_t i = 0; i < count; ++i) new (fresh + i) Entry;
  release_table_memory(entries_);
  entries_ = fresh;
  count_ = count;
  mask_ = count - BUCKET - 1;
  generation_.store(0, relaxed);
  return true;
}

void TransTable::free() {
  release_table_memory(entries_);
  entries_ = nullptr;
  count_ = 0;
  mask_ = 0;
}

void TransTable::clear() {
  for (std::size_t i = 0; i < count_; ++i) {
    entries_[i].lock.store(0, relaxed);
    entries_[i].data.store(0, relaxed);
    entries_[i].info.store(0, relaxed);
  }
  generation_.store(0, relaxed);
}

void TransTable::new_generation(int thread_index) {
  if (thread_index == MAIN_THREAD) generation_.store((generation() + 1) & 255, relaxed);
}

TransTable::Entry* TransTable::find(Key key) const {
  if (entries_ == nullptr) return nullptr;
  Entry* bucket = entries_ + (static_cast<std::uint32_t>(key) & mask_);
  for (int i = 0; i < BUCKET; ++i)
    if (bucket[i].lock.load(relaxed) == key) return bucket + i;
  return nullptr;
}

void TransTable::store(Key key, std::uint32_t move, int depth, int lower, int upper) {
  if (entries_ == nullptr) return;
  if (depth > 255) depth = 255;
  if (depth < 0) depth = 0;
  const int gen = generation();
  Entry* e = find(key);
  if (e != nullptr) {
    const std::uint64_t d = e->data.load(relaxed);
    const std::uint64_t inf = e->info.load(relaxed);
    std::uint32_t m = data_move(d);
    int lo = data_lower(d), up = data_upper(d);
    int md = info_move_depth(inf), ld = info_lower_depth(inf), ud = info_upper_depth(inf);
    int xd = info_max_depth(inf);
    if (xd < depth) xd = depth;
    if (move != 0 && depth >= md) { md = depth; m = move; }
    if (is_lower_bound(lower) && depth >= ld) { ld = depth; lo = lower; }
    if (is_upper_bound(upper) && depth >= ud) { ud = depth; up = upper; }
    e->data.store(pack_data(m, lo, up), relaxed);
    e->info.store(pack_info(md, ld, ud, xd, gen), relaxed);
    return;
  }
  Entry* bucket = entries_ + (static_cast<std::uint32_t>(key) & mask_);
  Entry* victim = bucket;
  int worst = 0;
  for (int i = 0; i < BUCKET; ++i) {
    const std::uint64_t inf = bucket[i].info.load(relaxed);
    const int v = AgeDistance(info_age(inf)) * 256 - info_max_depth(inf);
    if (i == 0 || v > worst) { worst = v; victim = bucket + i; }
  }
  victim->lock.store(key, relaxed);
  victim->data.store(pack_data(move, lower, upper), relaxed);
  victim->info.store(
      pack_info(move != 0 ? depth : 0, is_lower_bound(lower) ? depth : 0, is_upper_bound(upper) ? depth : 0, depth, gen),
      relaxed);
}

bool TransTable::probe(Key key, TTProbe& out) {
  Entry* e = find(key);
  if (e == nullptr) return false;
  const std::uint64_t d = e->data.load(relaxed);
  std::uint64_t inf = e->info.load(relaxed);
  inf = (inf & ~(static_cast<std::uint64_t>(0xffff) << 32)) | static_cast<std::uint64_t>(generation()) << 32;
  e->info.store(inf, relaxed);
  out = unpack(d, inf);
  return true;
}

std::uint32_t TransTable::probe_move(Key key) const {
  const Entry* e = find(key);
  return e == nullptr ? 0 : data_move(e->data.load(relaxed));
}

int TransTable::hashfull() const {
  if (entries_ == nullptr) return 0;
  const std::size_t sample = count_ < HASHFULL_SAMPLE ? count_ : HASHFULL_SAMPLE;
  const int gen = generation();
  std::size_t used = 0;
  for (std::size_t i = 0; i < sample; ++i) {
    const std::uint64_t inf = entries_[i].info.load(relaxed);
    used += inf != 0 && info_age(inf) == gen;
  }
  return static_cast<int>(used * 1000 / sample);
}

TTProbe TransTable::entry_at(std::size_t index) const {
  if (index >= count_) return TTProbe{};
  return unpack(entries_[index].data.load(relaxed), entries_[index].info.load(relaxed));
}

}  // namespace quenfel
