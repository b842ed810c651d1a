/*
 * Replays a range of input tokens into the sink, letting the parser's mark on each decide whether
 * it is dropped, copied or rebuilt. Rebuilt groups are entered, so marks inside them count;
 * dropped, copied and verbatim groups are stepped over whole.
 */
#include "emit/emit_tokens.h"

#include <vector>

namespace tovrel {

namespace {

void emit_punct(const TokenTable& t, TokenIndex j, Mark m, TokenSink& out) {
  // Without a Joint mark the result is Alone, even for a punct that came in Joint.
  Spacing s = m == Mark::Joint ? Spacing::Joint : Spacing::Alone;
  if (s == t.spacing(j)) {
    out.copy(j);  // the same token: the bridge can hand the original back
  } else {
    out.punct(static_cast<char>(t.punct(j)), s, t.span(j));
  }
}

// A group rebuilt around its contents as they came.
void emit_verbatim_group(const TokenTable& t, TokenIndex g, TokenSink& out) {
  out.open(t.delimiter(g), t.span(g));
  // Steps by subtree, as one copy op already brings a nested group's contents.
  for (TokenIndex j = g + 1; j < t.subtree_end(g); j = t.subtree_end(j)) out.copy(j);
  out.close();
}

}  // namespace

void emit_tokens(const Parser& p, TokenIndex begin, TokenIndex end, TokenSink& out) {
  const TokenTable& t = p.tokens();
  std::vector<TokenIndex> open_ends;  // where each rebuilt group closes
  TokenIndex j = begin;
  while (j < end) {
    // A group closes when the next token is reached, and several may end there: in `((a)) b` both
    // end at index 3, before `b`.
    while (!open_ends.empty() && open_ends.back() <= j) {
      out.close();
      open_ends.pop_back();
    }
    Mark m = p.mark_of(j);
    if (m == Mark::Dropped) {
      j = t.subtree_end(j);
    } else if (m == Mark::Copied) {
      out.copy(j);
      j = t.subtree_end(j);
    } else if (t.is_group(j)) {
      if (m == Mark::Verbatim) {
        emit_verbatim_group(t, j, out);
        j = t.subtree_end(j);
        continue;
      }
      if (t.is_invisible(j) && m != Mark::Parenthesize) {
        ++j;  // its contents follow in line
        continue;
      }
      if (t.is_invisible(j)) {
        out.open(Delimiter::Parenthesis, kCallSite);
      } else {
        out.open(t.delimiter(j), t.span(j));
      }
      open_ends.push_back(t.subtree_end(j));
      ++j;
    } else if (t.is_punct(j)) {
      emit_punct(t, j, m, out);
      ++j;
    } else {
      out.copy(j);
      ++j;
    }
  }
  // Closes the groups that reach to the end of the range, which no later token would close.
  for (; !open_ends.empty(); open_ends.pop_back()) out.close();
}

}  // namespace tovrel
