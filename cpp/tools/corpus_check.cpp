// corpus_check: runs the macro over every function with a body in real Rust
// source files.
//
//   corpus_check [-q] PATH...   (files, or directories searched for *.rs)
//
// Each file is lexed as the compiler would hand it to a macro and parsed as
// inner attributes and items. Every function with a body found in it (free
// functions, methods, functions nested in bodies, functions inside item
// macros whose bodies are items themselves) is cut out by its source
// range, lexed again as an item with the argument `NAME`, and expanded. A
// function fails when the expansion is a compile error (a refusal, reported
// at its file and line), or when the re-emitted tokens, parsed again, do not
// give the tree the function itself gives (a round-trip difference; the
// documentation attributes the expansion adds are taken out first).
//
// Prints one line per file and a total; exits 1 when any file or function
// failed, 2 on a usage error.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/expand.h"
#include "support/lexer.h"
#include "syntax/attr.h"
#include "syntax/function.h"
#include "syntax/item.h"

namespace tovrel::corpus {
namespace {

namespace fs = std::filesystem;

// Files that cannot be checked, each with its reason.
struct Skip {
  std::string_view path_suffix;
  std::string_view reason;
};

// Kept as short as possible: every entry is code the check cannot speak for.
constexpr std::array<Skip, 1> kSkips{{
    {"serde_json-1.0.87/src/features_check/error.rs",
     "not Rust on purpose: a string that fails the build when no feature is enabled"},
}};

std::optional<std::string_view> skip_reason(const std::string& path) {
  for (const Skip& s : kSkips) {
    if (path.size() >= s.path_suffix.size() &&
        path.compare(path.size() - s.path_suffix.size(), s.path_suffix.size(), s.path_suffix) ==
            0) {
      return s.reason;
    }
  }
  return std::nullopt;
}

struct FileReport {
  std::string path;
  size_t functions = 0;
  size_t macro_bodies_read = 0;          // item macros whose bodies parsed as items
  size_t macro_bodies_passed = 0;        // and those whose bodies did not
  std::vector<std::string> refusals;     // "path:line: message"
  std::vector<std::string> differences;  // "path:line: what differs"
  std::optional<std::string> failure;    // the file itself did not lex or parse
  std::optional<std::string_view> skipped;
};

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t line_of(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::string at_line(const FileReport& r, std::string_view text, size_t offset,
                    std::string_view what) {
  std::string s = r.path + ":" + std::to_string(line_of(text, offset)) + ": ";
  s += what;
  return s;
}

TokenTable table_of(const std::vector<tovrel_token>& tokens, const std::string& text) {
  return TokenTable(tokens.data(), static_cast<uint32_t>(tokens.size()), text.data());
}

// --- finding the functions ---

// Inner attributes and items, every token used.
bool parse_file(Parser& p, Cursor& c) {
  if (!parse_inner_attributes(p, c, nullptr) || !parse_items(p, c)) return false;
  if (std::optional<ParseError> leftover = p.leftover_error()) return p.fail(std::move(*leftover));
  return true;
}

// A function with a body: the byte range of its source, attributes included.
struct FunctionSource {
  uint32_t lo;
  uint32_t hi;
};

// The last token of [begin, end) at the level of `begin`.
TokenIndex last_top_token(const TokenTable& t, TokenIndex begin, TokenIndex end) {
  TokenIndex last = begin;
  for (TokenIndex j = begin; j < end; j = t.subtree_end(j)) last = j;
  return last;
}

// Item macros often hold items (`cfg_feature! { pub fn f() {} }`): a macro
// body that parses as a file would (inner attributes, items) has its functions
// checked too; one that does not (its own syntax, `$x`) is passed over and
// counted.
struct Found {
  std::vector<FunctionSource> functions;
  size_t macro_bodies_read = 0;
  size_t macro_bodies_passed = 0;
};

constexpr unsigned kMaxMacroDepth = 32;

void collect_functions(const test::LexedInput& in, const TokenTable& t,
                       const std::vector<Node>& nodes, unsigned depth, Found& out);

void collect_from_macro(const test::LexedInput& in, const TokenTable& t, const Node& n,
                        unsigned depth, Found& out) {
  TokenIndex group = kNoToken;
  for (TokenIndex j = n.begin; j < n.end; j = t.subtree_end(j)) {
    if (t.is_group(j)) group = j;
  }
  if (group == kNoToken || depth >= kMaxMacroDepth) return;
  Parser p(t);
  Cursor c = Cursor(t, 0, t.size(), kNoToken).contents(group);
  if (!parse_file(p, c)) {
    ++out.macro_bodies_passed;
    return;
  }
  ++out.macro_bodies_read;
  collect_functions(in, t, p.nodes(), depth + 1, out);
}

void collect_functions(const test::LexedInput& in, const TokenTable& t,
                       const std::vector<Node>& nodes, unsigned depth, Found& out) {
  for (const Node& n : nodes) {
    if (n.begin >= n.end) continue;
    if (n.kind == NodeKind::ItemMacro) collect_from_macro(in, t, n, depth, out);
    if (n.kind != NodeKind::ItemFn) continue;
    TokenIndex last = last_top_token(t, n.begin, n.end);
    if (!t.is_group_of(last, Delimiter::Brace)) continue;  // `fn f();`
    out.functions.push_back({in.range(t.span(n.begin)).lo, in.range(t.span(last)).hi});
  }
}

Found functions_with_bodies(const test::LexedInput& in, const TokenTable& t,
                            const std::vector<Node>& nodes) {
  Found found;
  collect_functions(in, t, nodes, 0, found);
  std::sort(found.functions.begin(), found.functions.end(),
            [](const FunctionSource& a, const FunctionSource& b) { return a.lo < b.lo; });
  return found;
}

// --- one function ---

// A function parsed on its own, as the macro parses it.
struct FunctionTree {
  bool ok = false;
  std::string message;
  std::string tree;
  std::vector<Attribute> attrs;
  size_t outer_attrs = 0;
};

FunctionTree parse_function(const std::vector<tovrel_token>& tokens, uint32_t begin,
                            const std::string& text) {
  TokenTable t = table_of(tokens, text);
  Parser p(t);
  Cursor c(t, begin, t.size(), kNoToken);
  FunctionItem f;
  FunctionTree out;
  out.ok = parse_function_item(p, c, &f);
  if (!out.ok) {
    out.message = p.error().message;
    return out;
  }
  out.tree = print_tree(p.nodes(), t);
  out.outer_attrs = static_cast<size_t>(
      std::count_if(f.attrs.begin(), f.attrs.end(), [](const Attribute& a) { return !a.inner; }));
  out.attrs = std::move(f.attrs);
  return out;
}

// The compile error the expansion gives instead of the function, if it does:
// `::core::compile_error! { "message" }`. Returns the message and sets the
// span the error starts at.
std::optional<std::string> compile_error_of(const tovrel_output& out, SpanId* start) {
  if (out.op_count < 9 || out.ops[0].kind != TOVREL_OP_PUNCT || out.ops[0].ch != ':') {
    return std::nullopt;
  }
  const tovrel_op& name = out.ops[5];
  if (name.kind != TOVREL_OP_IDENT ||
      std::string_view(out.text + name.text_off, name.text_len) != "compile_error") {
    return std::nullopt;
  }
  *start = out.ops[0].span;
  for (uint32_t i = 0; i < out.op_count; ++i) {
    if (out.ops[i].kind == TOVREL_OP_STRING) {
      return std::string(out.text + out.ops[i].text_off, out.ops[i].text_len);
    }
  }
  return std::string("compile error without a message");
}

// The re-emitted tokens without the attributes the expansion added: those
// that stand right after the function's own outer attributes.
std::vector<tovrel_token> without_added_attributes(const test::LexedInput& back,
                                                   const FunctionTree& again, size_t first,
                                                   size_t count) {
  TokenTable t = table_of(back.tokens, back.text);
  std::vector<tovrel_token> out;
  TokenIndex skip_from = again.attrs[first].hash;
  const Attribute& last = again.attrs[first + count - 1];
  TokenIndex skip_to = t.subtree_end(last.bracket);
  for (TokenIndex i = 0; i < t.size(); ++i) {
    if (i < skip_from || i >= skip_to) out.push_back(back.tokens[i]);
  }
  return out;
}

// Where two trees part: a stretch of each around the first character that differs.
std::string first_difference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  size_t from = i > 40 ? i - 40 : 0;
  return "round-trip difference: `" + a.substr(from, 100) + "` became `" + b.substr(from, 100) +
         "`";
}

// Empty when the re-emitted function parses to the same tree.
std::optional<std::string> round_trip(const test::Expanded& e, const FunctionTree& original) {
  test::LexedInput back = e.relexed();
  if (back.error) return "re-emitted tokens are malformed: " + *back.error;
  FunctionTree again = parse_function(back.tokens, back.arg_count, back.text);
  if (!again.ok) return "re-emitted function does not parse: " + again.message;
  size_t added = again.attrs.size() - std::min(again.attrs.size(), original.attrs.size());
  if (added < 2 || added > 3) {
    return "expected 2 or 3 added attributes, found " + std::to_string(added);
  }
  std::vector<tovrel_token> stripped =
      without_added_attributes(back, again, original.outer_attrs, added);
  FunctionTree same = parse_function(stripped, back.arg_count, back.text);
  if (!same.ok) return "function without the added attributes does not parse: " + same.message;
  if (same.tree != original.tree) return first_difference(original.tree, same.tree);
  return std::nullopt;
}

void check_function(const std::string& text, FunctionSource fn, FileReport& r) {
  std::string_view src = std::string_view(text).substr(fn.lo, fn.hi - fn.lo);
  test::Expanded e = test::expand("NAME", src);
  ++r.functions;
  if (e.status() != TOVREL_OK) {
    std::string why = e.status() == test::kNotExpanded
                          ? "function does not lex: " + *e.input().error
                          : "malformed input: " + e.message();
    r.refusals.push_back(at_line(r, text, fn.lo, why));
    return;
  }
  SpanId start = kCallSite;
  if (std::optional<std::string> message = compile_error_of(*e.output(), &start)) {
    test::SourceRange at = e.input().range(start);
    uint32_t offset = at.stream == test::Stream::Item ? fn.lo + at.lo : fn.lo;
    r.refusals.push_back(at_line(r, text, offset, *message));
    return;
  }
  const test::LexedInput& in = e.input();
  FunctionTree original = parse_function(in.tokens, in.arg_count, in.text);
  if (!original.ok) {
    r.differences.push_back(at_line(r, text, fn.lo, "expanded, yet does not parse"));
    return;
  }
  if (std::optional<std::string> diff = round_trip(e, original)) {
    r.differences.push_back(at_line(r, text, fn.lo, *diff));
  }
}

// --- one file ---

FileReport check_file(const std::string& path) {
  FileReport r;
  r.path = path;
  if ((r.skipped = skip_reason(path))) return r;
  std::optional<std::string> text = read_file(path);
  if (!text) {
    r.failure = path + ": cannot read the file";
    return r;
  }
  test::LexedInput in = test::lex_stream(*text);
  if (in.error) {
    r.failure = path + ": does not lex: " + *in.error;
    return r;
  }
  TokenTable t = table_of(in.tokens, in.text);
  Parser p(t);
  Cursor c(t, 0, t.size(), kNoToken);
  if (!parse_file(p, c)) {
    test::SourceRange at = in.range(p.error().start);
    r.failure = at_line(r, *text, at.lo, "file does not parse: " + p.error().message);
    return r;
  }
  Found found = functions_with_bodies(in, t, p.nodes());
  r.macro_bodies_read = found.macro_bodies_read;
  r.macro_bodies_passed = found.macro_bodies_passed;
  for (FunctionSource fn : found.functions) check_function(*text, fn, r);
  return r;
}

// --- the command ---

void add_paths(const std::string& arg, std::vector<std::string>& out) {
  std::error_code ec;
  if (!fs::is_directory(arg, ec)) {
    out.push_back(arg);
    return;
  }
  std::vector<std::string> found;
  for (fs::recursive_directory_iterator it(arg, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".rs") {
      found.push_back(it->path().string());
    }
  }
  std::sort(found.begin(), found.end());
  out.insert(out.end(), found.begin(), found.end());
}

struct Totals {
  size_t files = 0, skipped = 0, failed_files = 0, functions = 0, refusals = 0, differences = 0;
  size_t macro_bodies_read = 0, macro_bodies_passed = 0;
};

void print_report(const FileReport& r, bool quiet, Totals& sum) {
  ++sum.files;
  if (r.skipped) {
    ++sum.skipped;
    std::printf("%s: skipped: %.*s\n", r.path.c_str(), static_cast<int>(r.skipped->size()),
                r.skipped->data());
    return;
  }
  if (r.failure) {
    ++sum.failed_files;
    std::printf("%s\n", r.failure->c_str());
    return;
  }
  sum.functions += r.functions;
  sum.macro_bodies_read += r.macro_bodies_read;
  sum.macro_bodies_passed += r.macro_bodies_passed;
  sum.refusals += r.refusals.size();
  sum.differences += r.differences.size();
  bool clean = r.refusals.empty() && r.differences.empty();
  if (!quiet || !clean) {
    std::printf("%s: %zu functions, %zu refused, %zu round-trip differences\n", r.path.c_str(),
                r.functions, r.refusals.size(), r.differences.size());
  }
  for (const std::string& s : r.refusals) std::printf("  refused: %s\n", s.c_str());
  for (const std::string& s : r.differences) std::printf("  %s\n", s.c_str());
}

int run(int argc, char** argv) {
  bool quiet = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-q") {
      quiet = true;
    } else {
      add_paths(arg, paths);
    }
  }
  if (paths.empty()) {
    std::fprintf(stderr, "usage: corpus_check [-q] PATH...\n");
    return 2;
  }
  auto started = std::chrono::steady_clock::now();
  Totals sum;
  for (const std::string& path : paths) print_report(check_file(path), quiet, sum);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("item macros: %zu bodies read as items, %zu of their own syntax passed over\n",
              sum.macro_bodies_read, sum.macro_bodies_passed);
  std::printf(
      "total: %zu files (%zu skipped, %zu not parsed), %zu functions, %zu refused, "
      "%zu round-trip differences, %.2f s\n",
      sum.files, sum.skipped, sum.failed_files, sum.functions, sum.refusals, sum.differences,
      seconds);
  return sum.failed_files + sum.refusals + sum.differences == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tovrel::corpus

int main(int argc, char** argv) {
  return tovrel::corpus::run(argc, argv);
}
