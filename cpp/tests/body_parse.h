// A function body's syntax parsed from source text, for the expression and
// statement tests, with a brief form of the tree: paths and literals are
// shown as their tokens, so that a row shows how operators group.
#ifndef TOVREL_TESTS_BODY_PARSE_H
#define TOVREL_TESTS_BODY_PARSE_H

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "support/parsed_source.h"

namespace tovrel::test {

// A body parsed with one grammar function, and its tree in a brief form.
struct ParsedBody : ParsedSource {
  using ParsedSource::ParsedSource;

  // The tree without the Path, PathSegment, ExprPath and ExprLiteral wrappers.
  std::string brief_tree() const { return strip_wrappers(tree()); }

  // print_tree writes a node as `Kind(` ... `)` with the `)` right after its
  // last child or token, and a group's closing delimiter after a space.
  static std::string strip_wrappers(const std::string& s) {
    constexpr std::string_view kWrappers[] = {"PathSegment(", "Path(", "ExprPath(", "ExprLiteral("};
    std::string out;
    std::vector<bool> dropped;  // for each open node
    size_t i = 0;
    while (i < s.size()) {
      size_t j = i;
      bool at_word = i == 0 || s[i - 1] == '(' || s[i - 1] == ' ';
      while (at_word && j < s.size() && isalpha(static_cast<unsigned char>(s[j]))) ++j;
      if (j > i && j < s.size() && s[j] == '(') {
        std::string_view open(s.data() + i, j - i + 1);
        bool drop = false;
        for (std::string_view w : kWrappers) drop = drop || open == w;
        if (!drop) out += open;
        dropped.push_back(drop);
        i = j + 1;
      } else if (s[i] == ')' && s[i - 1] != ' ' && !dropped.empty()) {
        if (!dropped.back()) out += ')';
        dropped.pop_back();
        ++i;
      } else {
        out += s[i++];
      }
    }
    return out;
  }
};

}  // namespace tovrel::test

#endif  // TOVREL_TESTS_BODY_PARSE_H
