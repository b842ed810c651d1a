// seed_corpus: writes the fuzzers' seed inputs from the tests' Rust snippets.
//
//   seed_corpus SOURCE_DIR TABLE_DIR FILE...
//
// A C++ file gives its string literals (cpp_literals.h): one that holds an
// item is seeded as it is; any other is seeded as a function body, a
// parameter type and, when short, as the argument. A Rust file is seeded
// whole. Each seed that lexes is written to SOURCE_DIR in the source
// fuzzer's form (argument line, then item) and, lexed, to TABLE_DIR in the
// table fuzzer's form (table_bytes.h). Files are named by a hash of their
// contents, so running again adds nothing twice.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cpp_literals.h"
#include "support/lexer.h"
#include "table_bytes.h"

namespace tovrel::fuzz {

namespace {

constexpr size_t kMaxSeed = 1 << 16;
constexpr std::string_view kName = "X_new";

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string hash_name(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
  return name;
}

bool has_word(std::string_view s, std::string_view word) {
  for (size_t at = s.find(word); at != std::string_view::npos; at = s.find(word, at + 1)) {
    auto ident = [](char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); };
    bool before = at > 0 && ident(s[at - 1]);
    bool after = at + word.size() < s.size() && ident(s[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

class SeedWriter {
 public:
  SeedWriter(std::string source_dir, std::string table_dir)
      : source_dir_(std::move(source_dir)), table_dir_(std::move(table_dir)) {}

  void add(std::string_view arg, std::string_view item) {
    if (arg.size() + item.size() > kMaxSeed || arg.find('\n') != std::string_view::npos) return;
    test::LexedInput lexed = test::lex_expansion(arg, item);
    if (lexed.error) return;
    std::string source = std::string(arg) + "\n" + std::string(item);
    write(source_dir_, source);
    write(table_dir_, encode_table(lexed.view()));
  }

  void add_literal(std::string_view s) {
    if (s.empty()) return;
    if (has_word(s, "fn")) {
      add(kName, s);
      return;
    }
    add(kName, "fn f() { " + std::string(s) + " }");
    add(kName, "fn f(_: " + std::string(s) + ") {}");
    if (s.size() <= 64) add(s, "fn f() {}");
  }

  size_t written() const { return written_; }

 private:
  void write(const std::string& dir, const std::string& bytes) {
    std::ofstream(dir + "/" + hash_name(bytes), std::ios::binary) << bytes;
    ++written_;
  }

  std::string source_dir_;
  std::string table_dir_;
  size_t written_ = 0;
};

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

}  // namespace tovrel::fuzz

int main(int argc, char** argv) {
  using namespace tovrel::fuzz;
  if (argc < 3) {
    std::fprintf(stderr, "usage: seed_corpus SOURCE_DIR TABLE_DIR FILE...\n");
    return 2;
  }
  SeedWriter seeds(argv[1], argv[2]);
  for (int i = 3; i < argc; ++i) {
    std::string text = read_file(argv[i]);
    if (ends_with(argv[i], ".rs")) {
      seeds.add(kName, text);
    } else {
      for (const std::string& s : string_literals(text)) seeds.add_literal(s);
    }
  }
  std::printf("seed_corpus: %zu seed files from %d sources\n", seeds.written(), argc - 3);
  return 0;
}
