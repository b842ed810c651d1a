// The syntax tree: a flat array of nodes in postorder, each naming the raw
// token range it was parsed from. A node's children are the `subtree_size - 1`
// nodes before it.
#ifndef TOVREL_SYNTAX_NODE_H
#define TOVREL_SYNTAX_NODE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tokens.h"

namespace tovrel {

enum class NodeKind : uint8_t {
#define TOVREL_NODE_KIND(name) name,
#include "syntax/node_kinds.def"
#undef TOVREL_NODE_KIND
};

std::string_view node_kind_name(NodeKind kind);

struct Node {
  NodeKind kind;
  uint32_t subtree_size;  // this node and all its descendants
  TokenIndex begin;       // raw token range [begin, end)
  TokenIndex end;
};

// Prints a tree as `Kind(child child ...)`, the leaves as their tokens' texts,
// for tests and for comparing two parses of the same function.
std::string print_tree(const std::vector<Node>& nodes, const TokenTable& tokens);

}  // namespace tovrel

#endif  // TOVREL_SYNTAX_NODE_H
