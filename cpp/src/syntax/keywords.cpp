/*
 * Tells whether a word is reserved by probing a fixed table that is filled from the word list at
 * compile time; the builder and the lookup share one hash and one step rule, so both walk the same
 * slots.
 */
#include "syntax/keywords.h"

#include <cstdint>

namespace tovrel {

namespace {

constexpr std::string_view kReservedWords[] = {
    "as",       "do",       "fn",     "if",     "in",     "box",     "dyn",     "for",
    "let",      "mod",      "mut",    "pub",    "ref",    "use",     "else",    "enum",
    "impl",     "loop",     "move",   "priv",   "Self",   "self",    "true",    "type",
    "async",    "await",    "break",  "const",  "crate",  "false",   "final",   "macro",
    "match",    "super",    "trait",  "where",  "while",  "yield",   "become",  "extern",
    "return",   "static",   "struct", "typeof", "unsafe", "unsized", "virtual", "abstract",
    "continue", "override",
};

// An open-addressed hash set of the words, built at compile time: a lookup
// is a hash of three bytes and, nearly always, one comparison.
constexpr size_t kSlots = 128;

constexpr size_t slot_of(std::string_view w) {
  // For `as`, 2 * 31 + 97 * 7 + 115 is 856, which lands in slot 88.
  return (w.size() * 31u + static_cast<unsigned char>(w[0]) * 7u +
          static_cast<unsigned char>(w[w.size() - 1])) %
         kSlots;
}

struct WordSet {
  std::string_view slots[kSlots] = {};
};

constexpr WordSet make_word_set() {
  WordSet set;
  for (std::string_view w : kReservedWords) {
    size_t i = slot_of(w);
    while (!set.slots[i].empty()) i = (i + 1) % kSlots;
    set.slots[i] = w;
  }
  return set;
}

constexpr WordSet kWordSet = make_word_set();

}  // namespace

bool is_reserved_word(std::string_view word) {
  // The list's shortest and longest words have 2 and 8 letters; the check also keeps an empty word
  // from reaching `w[0]`.
  if (word.size() < 2 || word.size() > 8) return false;
  // Ends because 50 words leave empty slots among the 128.
  for (size_t i = slot_of(word);; i = (i + 1) % kSlots) {
    std::string_view w = kWordSet.slots[i];
    if (w.empty()) return false;
    if (w == word) return true;
  }
}

}  // namespace tovrel
