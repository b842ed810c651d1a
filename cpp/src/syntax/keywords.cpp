#include "syntax/keywords.h"

namespace tovrel {

namespace {

struct WordsOfLength {
  const std::string_view* words;
  size_t count;
};

constexpr std::string_view kLength2[] = {"as", "do", "fn", "if", "in"};
constexpr std::string_view kLength3[] = {"box", "dyn", "for", "let", "mod",
                                         "mut", "pub", "ref", "use"};
constexpr std::string_view kLength4[] = {"else", "enum", "impl", "loop", "move",
                                         "priv", "Self", "self", "true", "type"};
constexpr std::string_view kLength5[] = {"async", "await", "break", "const", "crate",
                                         "false", "final", "macro", "match", "super",
                                         "trait", "where", "while", "yield"};
constexpr std::string_view kLength6[] = {"become", "extern", "return", "static",
                                         "struct", "typeof", "unsafe"};
constexpr std::string_view kLength7[] = {"unsized", "virtual"};
constexpr std::string_view kLength8[] = {"abstract", "continue", "override"};

template <size_t N>
constexpr WordsOfLength words(const std::string_view (&list)[N]) {
  return {list, N};
}

constexpr WordsOfLength kByLength[] = {
    {nullptr, 0},    {nullptr, 0},    words(kLength2), words(kLength3), words(kLength4),
    words(kLength5), words(kLength6), words(kLength7), words(kLength8),
};

}  // namespace

bool is_reserved_word(std::string_view word) {
  if (word.size() >= std::size(kByLength)) return false;
  const WordsOfLength& bucket = kByLength[word.size()];
  for (size_t i = 0; i < bucket.count; ++i) {
    if (bucket.words[i][0] == word[0] && bucket.words[i] == word) return true;
  }
  return false;
}

}  // namespace tovrel
