/*
 * Turns the flat postorder array back into nested text. Roots and children are both found by
 * stepping backwards over whole subtrees, then visited in reverse to restore source order. While a
 * node is printed, its token range is walked from left to right: tokens covered by a child are
 * left to that child's own call, and the others are printed directly, with visible delimiters
 * opened and closed around them.
 */
#include "syntax/node.h"

#include <utility>

namespace tovrel {

std::string_view node_kind_name(NodeKind kind) {
  static constexpr std::string_view kNames[] = {
#define TOVREL_NODE_KIND(name) #name,
#include "syntax/node_kinds.def"
#undef TOVREL_NODE_KIND
  };
  return kNames[static_cast<size_t>(kind)];
}

namespace {

void print_token(const TokenTable& t, TokenIndex j, std::string& out) {
  if (!out.empty() && out.back() != '(') out += ' ';
  if (t.is_punct(j)) {
    out += static_cast<char>(t.punct(j));
  } else {
    if (t.is_ident(j) && t.raw(j)) out += "r#";
    out += t.text(j);
  }
}

constexpr std::string_view kOpen[] = {"(", "{", "[", ""};
constexpr std::string_view kClose[] = {")", "}", "]", ""};

void print_node(const std::vector<Node>& nodes, size_t index, const TokenTable& t,
                std::string& out) {
  const Node& n = nodes[index];
  // Direct children, found from the last one backwards.
  std::vector<size_t> children;
  // With index 4 and size 5, where nodes 3 and 1 each have size 2, this collects 3, then 1, and
  // stops at 0; the back of the vector is thus the first child.
  for (size_t c = index; c > index + 1 - n.subtree_size;) {
    --c;
    children.push_back(c);
    c = c + 1 - nodes[c].subtree_size;
  }
  if (!out.empty() && out.back() != '(') out += ' ';
  out += node_kind_name(n.kind);
  out += '(';
  std::vector<std::pair<TokenIndex, std::string_view>> closes;
  auto pop_closes = [&](TokenIndex j) {
    while (!closes.empty() && closes.back().first <= j) {
      out += ' ';
      out += closes.back().second;
      closes.pop_back();
    }
  };
  TokenIndex j = n.begin;
  while (j < n.end) {
    pop_closes(j);
    if (!children.empty() && nodes[children.back()].begin <= j) {
      size_t c = children.back();
      children.pop_back();
      print_node(nodes, c, t, out);
      // A child with an empty range leaves j where it is; having been popped, it is not printed
      // again.
      if (nodes[c].end > j) j = nodes[c].end;
      continue;
    }
    if (t.is_group(j)) {
      size_t d = static_cast<size_t>(t.delimiter(j));
      if (d != static_cast<size_t>(Delimiter::None)) {
        if (out.back() != '(') out += ' ';
        out += kOpen[d];
        // The closer is held until the walk reaches the end of the group's subtree; nested groups
        // pop innermost first.
        closes.emplace_back(t.subtree_end(j), kClose[d]);
      }
      ++j;
      continue;
    }
    print_token(t, j, out);
    ++j;
  }
  pop_closes(n.end);
  while (!children.empty()) {  // a child with an empty token range
    print_node(nodes, children.back(), t, out);
    children.pop_back();
  }
  out += ')';
}

}  // namespace

std::string print_tree(const std::vector<Node>& nodes, const TokenTable& tokens) {
  std::string out;
  // The roots: walk back from the last node over whole subtrees.
  std::vector<size_t> roots;
  for (size_t i = nodes.size(); i > 0;) {
    --i;
    roots.push_back(i);
    i = i + 1 - nodes[i].subtree_size;
  }
  for (size_t r = roots.size(); r > 0; --r) print_node(nodes, roots[r - 1], tokens, out);
  return out;
}

}  // namespace tovrel
