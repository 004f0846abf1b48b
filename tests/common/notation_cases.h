// Notation cases both boards must read alike. Header only; include as
// "common/notation_cases.h".
#pragma once
#include "core/setup_text.h"

namespace quenfel::testing {

// The side, castling, en-passant and half-move clock fields of a FEN, over the placement
// r3k2r/8/8/8/8/8/8/R3K2R.
struct FenFieldCase {
  const char* side;
  const char* castling;
  const char* en_passant;
  const char* clock;     // nullptr: no such field
  const char* rejected;  // the reason given, nullptr when the FEN is taken
  int dropped;           // fields that could not be read and count as "-"
  const char* rights;    // the castling rights read, in KQkq order, "" for none
  const char* ep;        // the en-passant square read, "-" for none
  int rule50;
};

inline constexpr FenFieldCase FEN_FIELD_CASES[] = {
    {"w", "KQkq", "-", "0", nullptr, 0, "KQkq", "-", 0},
    {"b", "qK", "e3", "12", nullptr, 0, "Kq", "e3", 12},
    {"w", "-", "d6", nullptr, nullptr, 0, "", "d6", 0},
    // The side is w or b and nothing else.
    {"x", "KQkq", "-", nullptr, setup_text::SIDE_FIELD, 0, "KQkq", "-", 0},
    {"W", "-", "-", nullptr, setup_text::SIDE_FIELD, 0, "", "-", 0},
    {"white", "-", "-", nullptr, setup_text::SIDE_FIELD, 0, "", "-", 0},
    {"bw", "-", "-", nullptr, setup_text::SIDE_FIELD, 0, "", "-", 0},
    {"-", "-", "-", nullptr, setup_text::SIDE_FIELD, 0, "", "-", 0},
    // A castling field with any other character is dropped whole.
    {"w", "KQkx", "-", nullptr, nullptr, 1, "", "-", 0},
    {"w", "AHah", "-", nullptr, nullptr, 1, "", "-", 0},
    {"w", "kq0", "-", nullptr, nullptr, 1, "", "-", 0},
    {"w", "KQkqKQkq", "-", nullptr, nullptr, 0, "KQkq", "-", 0},
    {"w", "K-", "-", nullptr, nullptr, 0, "K", "-", 0},
    // An en-passant field is "-" or a square; whether the square can be one is judged later.
    {"w", "-", "e9", nullptr, nullptr, 1, "", "-", 0},
    {"w", "-", "E6", nullptr, nullptr, 1, "", "-", 0},
    {"w", "-", "e3e6e3", nullptr, nullptr, 1, "", "-", 0},
    {"w", "-", "e", nullptr, nullptr, 1, "", "-", 0},
    {"w", "-", "6", nullptr, nullptr, 1, "", "-", 0},
    {"w", "-", "--", nullptr, nullptr, 1, "", "-", 0},
    {"w", "-", "e4", nullptr, nullptr, 0, "", "e4", 0},
    {"w", "Kz", "z9", nullptr, nullptr, 2, "", "-", 0},
    // The half-move clock: digits, else 0; a large one is kept, a huge one saturates.
    {"w", "-", "-", "99", nullptr, 0, "", "-", 99},
    {"w", "-", "-", "150", nullptr, 0, "", "-", 150},
    {"w", "-", "-", "007", nullptr, 0, "", "-", 7},
    {"w", "-", "-", "abc", nullptr, 0, "", "-", 0},
    {"w", "-", "-", "12abc", nullptr, 0, "", "-", 0},
    {"w", "-", "-", "-5", nullptr, 0, "", "-", 0},
    {"w", "-", "-", "+5", nullptr, 0, "", "-", 0},
    {"w", "-", "-", "", nullptr, 0, "", "-", 0},
    {"w", "-", "-", "99999999999999999999", nullptr, 0, "", "-", 1000000},
};

// Move texts against the legal moves of a position (the four FEN fields): a text matches
// the move whose own text it is, nothing else; a promotion letter may be in upper case.
struct MoveTextCase {
  const char* fen;
  const char* text;
  bool matches;
  const char* written = nullptr;  // the move's own text, where it is not text
};

inline constexpr const char* PROMOTING = "1k6/4P3/8/8/8/8/8/R3K2R w KQ -";
inline constexpr const char* START_NO_CLOCKS = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

inline constexpr MoveTextCase MOVE_TEXT_CASES[] = {
    {PROMOTING, "e7e8q", true},   {PROMOTING, "e7e8n", true},   {PROMOTING, "e7e8r", true},
    {PROMOTING, "e7e8b", true},   {PROMOTING, "e7e8", false},   {PROMOTING, "e7e8Q", true, "e7e8q"},
    {PROMOTING, "e7e8N", true, "e7e8n"},  {PROMOTING, "e7e8K", false}, {PROMOTING, "E7e8q", false},
    {PROMOTING, "e7e8k", false},  {PROMOTING, "e7e8p", false},  {PROMOTING, "e7e8qq", false},
    {PROMOTING, "e1g1", true},    {PROMOTING, "e1c1", true},    {PROMOTING, "e1g1q", false},
    {PROMOTING, "a1a8", true},    {PROMOTING, "a1a8q", false},  {PROMOTING, "a1a8Q", false},
    {PROMOTING, "e1e3", false},
    {PROMOTING, "e1", false},     {PROMOTING, "", false},
    {START_NO_CLOCKS, "e2e4", true},   {START_NO_CLOCKS, "e2e4q", false}, {START_NO_CLOCKS, "e2e4x", false},
    {START_NO_CLOCKS, "g1f3n", false}, {START_NO_CLOCKS, "E2E4", false},  {START_NO_CLOCKS, "e2e4 ", false},
    {START_NO_CLOCKS, "e2e4Q", false},
};

}  // namespace quenfel::testing
