// Source text parsed with one grammar function, for the grammar tests: the
// lexed input, the parser with its tree and marks, and the cursor where the
// parse stopped.
#ifndef TOVREL_TEST_SUPPORT_PARSED_SOURCE_H
#define TOVREL_TEST_SUPPORT_PARSED_SOURCE_H

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/lexer.h"
#include "syntax/node.h"
#include "syntax/parser.h"

namespace tovrel::test {

using ParseFn = bool (*)(Parser&, Cursor&);

struct ParsedSource {
  LexedInput in;
  TokenTable table;
  Parser parser;
  Cursor cursor;
  bool ok;

  ParsedSource(std::string_view src, ParseFn parse)
      : in(lex_stream(src)),
        table(in.tokens.data(), static_cast<uint32_t>(in.tokens.size()), in.text.data()),
        parser(table),
        cursor(table, 0, table.size(), kNoToken) {
    ok = !in.error && parse(parser, cursor);
  }
  ParsedSource(const ParsedSource&) = delete;
  ParsedSource& operator=(const ParsedSource&) = delete;

  // Parsed, every token used, nothing left over in a group.
  bool complete() const { return ok && cursor.at_end() && !parser.leftover_error(); }
  std::string tree() const { return print_tree(parser.nodes(), table); }
  std::string covered(SpanId s) const { return std::string(in.covered(in.range(s))); }
  std::string error_at() const { return covered(parser.error().start); }
  // The source of the token where the parse stopped; empty at the end.
  std::string next() const { return cursor.at_end() ? "" : covered(table.span(cursor.peek())); }
  // Why the parse is not complete, for a failing assertion's message.
  std::string failure() const {
    if (in.error) return *in.error;
    if (!ok) return parser.error().message;
    if (auto e = parser.leftover_error()) return e->message + " at " + covered(e->start);
    return "stopped at " + next();
  }
  // The source of the raw token range [begin, end).
  std::string source(TokenIndex begin, TokenIndex end) const {
    if (begin >= end) return "";
    uint32_t lo = in.range(table.span(begin)).lo, hi = 0;
    for (TokenIndex i = begin; i < end; ++i) hi = std::max(hi, in.range(table.span(i)).hi);
    return in.item_source.substr(lo, hi - lo);
  }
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
};

}  // namespace tovrel::test

#endif  // TOVREL_TEST_SUPPORT_PARSED_SOURCE_H
