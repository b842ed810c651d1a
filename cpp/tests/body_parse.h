// A function body's syntax parsed from source text, for the expression and
// statement tests, with a brief form of the tree: paths and literals are
// shown as their tokens, so that a row shows how operators group.
#ifndef TOVREL_TESTS_BODY_PARSE_H
#define TOVREL_TESTS_BODY_PARSE_H

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "support/lexer.h"
#include "syntax/node.h"
#include "syntax/parser.h"

namespace tovrel::test {

using ParseFn = bool (*)(Parser&, Cursor&);

struct ParsedBody {
  LexedInput in;
  TokenTable table;
  Parser parser;
  Cursor cursor;
  bool ok;

  ParsedBody(std::string_view src, ParseFn parse)
      : in(lex_stream(src)),
        table(in.tokens.data(), static_cast<uint32_t>(in.tokens.size()), in.text.data()),
        parser(table),
        cursor(table, 0, table.size(), kNoToken) {
    ok = !in.error && parse(parser, cursor);
  }
  bool complete() const { return ok && cursor.at_end() && !parser.leftover_error(); }
  std::string covered(SpanId s) const { return std::string(in.covered(in.range(s))); }
  std::string error_at() const { return covered(parser.error().start); }
  std::string failure() const {
    if (in.error) return *in.error;
    if (!ok) return parser.error().message;
    if (auto e = parser.leftover_error()) return e->message + " at " + covered(e->start);
    return "stopped before the end";
  }
  std::string tree() const { return print_tree(parser.nodes(), table); }
  // The tree without the Path, PathSegment, ExprPath and ExprLiteral wrappers.
  std::string brief_tree() const { return strip_wrappers(tree()); }

  // The tokens marked `m`, each as the source it covers (a group whole).
  std::vector<std::string> marked(Mark m) const {
    std::vector<std::string> out;
    for (TokenIndex i = 0; i < table.size(); ++i) {
      if (parser.mark_of(i) == m) out.push_back(covered(table.span(i)));
    }
    return out;
  }
  // The byte offsets of the tokens marked `m`.
  std::vector<uint32_t> marked_offsets(Mark m) const {
    std::vector<uint32_t> out;
    for (TokenIndex i = 0; i < table.size(); ++i) {
      if (parser.mark_of(i) == m) out.push_back(in.range(table.span(i)).lo);
    }
    return out;
  }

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
