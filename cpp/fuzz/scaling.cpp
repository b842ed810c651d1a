// scaling: expansion time against input size, to show it grows linearly.
//
//   scaling [SMALL_KB [LARGE_KB]]   (default 100 and 1000)
//
// Generates two function bodies of about SMALL_KB and LARGE_KB of source,
// from the same mix of statements (expressions of every precedence, calls
// and method chains, closures, control flow, patterns, nested blocks), and
// prints the best of several expansion times for each, per KB, and the ratio
// of the two against the ratio of the sizes. Then the same for each shape of
// deep_inputs.h at 10,000 and 100,000 repetitions: a nesting past the bound
// is refused, which should cost no more than reading it. Lexing is not timed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "deep_inputs.h"
#include "support/lexer.h"

namespace tovrel::fuzz {

namespace {

// One statement of each kind; {i} becomes the statement's number.
constexpr std::string_view kStatements[] = {
    "let x{i} = a * (b + {i}) - c / 2 % 3 << 1 & mask | flag ^ 0x1f;",
    "let v{i}: Vec<Option<&'static str>> = items.iter().map(|s| s.name()).collect();",
    "if x{i} > 0 && !done || retry { total += x{i}; } else if x{i} < 0 { total -= 1; } else "
    "{ break; }",
    "match value { Some(Point { x, y: 0 }) if x > {i} => x, Some(_) | None => 0, }",
    "for (k, (a, b)) in pairs.iter().enumerate() { table[k] = a.max(*b) as u64; }",
    "let closure{i} = move |a: u32, b| -> u32 { { let c = a.wrapping_add(b); c } };",
    "while let Some(ref mut node) = stack.pop() { node.visit(&mut |n| n.id == {i}); }",
    "let r{i} = Foo::<u8, [i32; 4]>::new(&mut buf[..{i}], \"text\", 'c', 1.5e3)?;",
    "unsafe { ptr.add({i}).write(*src.offset(-1)); }",
    "let t{i} = (a, [1, 2, 3], S { f: 1, ..Default::default() }, x as i64);",
};

std::string body_of_size(size_t bytes) {
  std::string item = "pub fn generated(a: u32, b: u32) -> u32 {\n";
  for (size_t i = 0; item.size() < bytes; ++i) {
    std::string_view s = kStatements[i % std::size(kStatements)];
    std::string number = std::to_string(i);
    for (size_t at = 0; at < s.size();) {
      size_t mark = s.find("{i}", at);
      item.append(
          s.substr(at, mark == std::string_view::npos ? std::string_view::npos : mark - at));
      if (mark == std::string_view::npos) break;
      item += number;
      at = mark + 3;
    }
    item += '\n';
  }
  item += "0 }\n";
  return item;
}

// Best of `runs` expansions, in seconds.
double expansion_time(const test::LexedInput& lexed, int runs, bool must_expand) {
  tovrel_input input = lexed.view();
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    auto start = std::chrono::steady_clock::now();
    tovrel_output* out = tovrel_expand(&input);
    auto end = std::chrono::steady_clock::now();
    if (must_expand && (out->status != TOVREL_OK || out->op_count == 0 || out->ops[0].ch == ':')) {
      std::fprintf(stderr, "scaling: the generated function did not expand\n");
      std::exit(1);
    }
    tovrel_output_free(out);
    best = std::min(best, std::chrono::duration<double>(end - start).count());
  }
  return best;
}

struct Measured {
  size_t bytes;
  size_t tokens;
  double seconds;
};

Measured measure_item(const std::string& item, int runs, bool must_expand) {
  test::LexedInput lexed = test::lex_expansion("X_new", item);
  if (lexed.error) {
    std::fprintf(stderr, "scaling: %s\n", lexed.error->c_str());
    std::exit(1);
  }
  return {item.size(), lexed.tokens.size(), expansion_time(lexed, runs, must_expand)};
}

// Shapes whose time grows three times as fast as their size are marked; a
// high cost per token shows a construct read again and again.
void print_shapes() {
  std::printf("\n%-24s %10s %10s %8s %12s\n", "shape", "10k ms", "100k ms", "ratio", "ns/token");
  for (const DeepShape& shape : kDeepShapes) {
    Measured small = measure_item(deep_item(shape, 10000), 5, false);
    Measured large = measure_item(deep_item(shape, 100000), 3, false);
    double ratio = large.seconds / small.seconds;
    std::printf("%-24.*s %10.3f %10.3f %8.1f %12.1f%s\n", static_cast<int>(shape.name.size()),
                shape.name.data(), small.seconds * 1e3, large.seconds * 1e3, ratio,
                large.seconds * 1e9 / large.tokens, ratio > 30 ? "  superlinear" : "");
  }
}

void print(const char* label, const Measured& m) {
  std::printf("%-6s %9zu bytes %8zu tokens %9.3f ms %7.3f us/KB\n", label, m.bytes, m.tokens,
              m.seconds * 1e3, m.seconds * 1e6 / (m.bytes / 1000.0));
}

}  // namespace

}  // namespace tovrel::fuzz

int main(int argc, char** argv) {
  using namespace tovrel::fuzz;
  size_t small_kb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  size_t large_kb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000;
  Measured small = measure_item(body_of_size(small_kb * 1000), 20, true);
  Measured large = measure_item(body_of_size(large_kb * 1000), 5, true);
  print("small", small);
  print("large", large);
  std::printf("size ratio %.2f, time ratio %.2f (linear: equal)\n",
              static_cast<double>(large.bytes) / small.bytes, large.seconds / small.seconds);
  print_shapes();
  return 0;
}
