// The options as the protocol sets and lists them: the uci listing, setoption, and what
// setting each option does (the table is shell/options.h).
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "shell/engine.h"
#include "shell/go.h"
#include "shell/options.h"
#include "shell/shown.h"

namespace quenfel::shell {


// The option lines of the dialect, in the table's order; "default" shows the value in force,
// as set by the last setoption.
template <class B> void print_options(Engine<B>& e) {
  std::FILE* out = e.out;
  for (const UciOption& o : OPTIONS) {
    if (!o.offered(e.dialect)) continue;
    switch (o.type) {
      case OptionType::SPIN:
        std::fprintf(out, "option name %s type spin default %d min %d max %d\n", o.name,
                     o.kept(e.dialect) ? e.options.*o.spin : o.default_value, o.min, o.max);
        break;
      case OptionType::CHECK: {
        const bool value = o.kept(e.dialect) ? e.options.*o.check : o.default_value != 0;
        std::fprintf(out, "option name %s type check default %s\n", o.name, value ? "true" : "false");
        break;
      }
      case OptionType::BUTTON:
        std::fprintf(out, "option name %s type button\n", o.name);
        break;
    }
  }
  std::fflush(out);
}

// A new table of hash_mb MB (empty, generation 0). When the memory cannot be had the old
// table stays in use, and a line says so.
template <class B> void resize_hash(Engine<B>& e, int hash_mb) {
  if (e.tt.allocated() && e.tt.entry_count() == TransTable::entries_for(hash_mb)) {
    e.tt.clear();  // the same size: no second table at once
    e.options.hash_size = hash_mb;
    return;
  }
  if (e.tt.allocate(hash_mb)) {
    e.options.hash_size = hash_mb;
    return;
  }
  if (e.tt.allocated())
    std::fprintf(e.out, "info string no memory for a %d MB hash table, the table stays at %d MB\n", hash_mb,
                 e.options.hash_size);
  else
    std::fprintf(e.out, "info string no memory for a %d MB hash table, searching without one\n", hash_mb);
  std::fflush(e.out);
}

// Fewer threads than Threads asks for: the system refused some (or, in the one-thread
// WebAssembly build, has none beside the main one).
template <class B> void say_threads_that_run(Engine<B>& e) {
  const int running = e.pool.started + 1;
  if (e.options.thread_count <= running) return;
  std::fprintf(e.out, "info string Threads %d asked, but only %d thread%s can run here: the search uses %d\n",
               e.options.thread_count, running, running == 1 ? "" : "s", running);
}

// Option names and the values true and false are matched without regard to case.
inline bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? a[i] - 'A' + 'a' : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? b[i] - 'A' + 'a' : b[i];
    if (x != y) return false;
  }
  return true;
}

// The option's value as "setoption" gave it. A spin takes a whole number (out of its range,
// the nearest end of the range, with a note), a check true or false; any other value leaves
// the option as it was, with a note. A button takes no value. An option the dialect does not
// offer is unknown: a note names it, and nothing changes. One it does not keep is ignored.
template <class B> void set_option(Engine<B>& e, std::string_view name, std::string_view value) {
  // Helpers may still be finishing the last search, and they read the table: wait until
  // all of them are idle before anything changes.
  park_all_helpers(e.shared);
  for (const UciOption& o : OPTIONS) {
    if (!same_text(name, o.name) || !o.offered(e.dialect)) continue;
    if (o.type == OptionType::BUTTON) {
      if (o.effect == OptionEffect::NEW_GAME) new_game(e);
      return;
    }
    if (!o.kept(e.dialect)) return;
    const int value_length = shown_length(value);
    if (o.type == OptionType::SPIN) {
      const std::optional<int> v = whole_number(value);
      if (v && o.clamp(*v) != *v)
        std::fprintf(e.out, "info string %s takes %d to %d, not %.*s: it is set to %d\n", o.name, o.min, o.max,
                     value_length, value.data(), o.clamp(*v));
      if (!v) {
        std::fprintf(e.out, "info string %s needs a whole number, not '%.*s': it stays %d\n", o.name, value_length,
                     value.data(), e.options.*o.spin);
      } else if (o.effect == OptionEffect::NEW_TABLE) {
        resize_hash(e, o.clamp(*v));
      } else {
        e.options.*o.spin = o.clamp(*v);
        if (o.effect == OptionEffect::THREAD_COUNT) say_threads_that_run(e);
      }
    } else if (same_text(value, "true") || same_text(value, "false")) {
      e.options.*o.check = same_text(value, "true");
    } else {
      std::fprintf(e.out, "info string %s needs true or false, not '%.*s': it stays %s\n", o.name, value_length,
                   value.data(), e.options.*o.check ? "true" : "false");
    }
    std::fflush(e.out);
    return;
  }
  std::fprintf(e.out, "info string no option named %.*s\n", shown_length(name), name.data());
  std::fflush(e.out);
}

// "setoption name N [value V]": the name is every word between "name" and "value", the value
// every word after "value", each joined by single blanks (no option takes a value of several
// words). Without "value" it is a button's press. A line without a name is ignored, with a
// note.
template <class B> void setoption_command(Engine<B>& e, const Tokens& tokens) {
  const std::size_t n = tokens.size();
  std::size_t value_at = 2;
  while (value_at < n && tokens[value_at] != "value") ++value_at;
  if (n < 3 || tokens[1] != "name" || value_at == 2) {
    std::fputs("info string setoption ignored: it needs the word name and an option's name after it\n", e.out);
    std::fflush(e.out);
    return;
  }
  auto join = [&](std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
      if (i > from) text += ' ';
      text += tokens[i];
    }
    return text;
  };
  const std::string name = join(2, value_at);
  if (value_at == n) {
    set_option(e, name, {});
    return;
  }
  const std::string value = join(value_at + 1, n);
  set_option(e, name, value);
}

}  // namespace quenfel::shell
