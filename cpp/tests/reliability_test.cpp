// The core on inputs no real code holds, and its lack of state: nesting and
// sequences 100,000 deep on a measured stack, the same answer however often
// and on however many threads it is asked, no static constructor or mutable
// global in its object files, and the inputs the fuzzers once broke it with.
#include <elf.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../fuzz/deep_inputs.h"
#include "../fuzz/guarded_table.h"
#include "support/expand.h"
#include "syntax/parser.h"

namespace tovrel {
namespace {

using fuzz::DeepShape;
using fuzz::Growth;
using test::Expanded;

// --- stack -----------------------------------------------------------------

// The stack an expansion may take. The compiler calls the macro on a thread
// of 8 MiB, much of which it needs itself; the parser refuses to nest deeper
// than its byte budget, so an expansion keeps to that budget and the frames
// of one more level, whatever the build's frames cost.
constexpr size_t kExpansionStack = static_cast<size_t>(tovrel::kStackBudget) + (size_t{1} << 20);

// Runs `body` on a thread of its own whose stack is painted first, and
// returns how much of it `body` used. The stack is larger than the budget, so
// that a use above it is reported with its size; one far above it runs into
// the guard page and crashes.
constexpr size_t kPaintedStack = 4 * kExpansionStack;
constexpr size_t kPage = 4096;
constexpr unsigned char kPaint = 0xA5;

void* run_body(void* body) {
  (*static_cast<const std::function<void()>*>(body))();
  return nullptr;
}

// The stack's bytes are read after its thread is gone, below any frame that
// AddressSanitizer still knows of.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize_address))
#endif
size_t
unpainted_bytes(const unsigned char* bytes, size_t size) {
  size_t low = kPage;
  while (low < size && bytes[low] == kPaint) ++low;
  return size - low;
}

size_t stack_used(const std::function<void()>& body) {
  void* base = mmap(nullptr, kPaintedStack, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (base == MAP_FAILED) return SIZE_MAX;
  unsigned char* bytes = static_cast<unsigned char*>(base);
  std::memset(bytes + kPage, kPaint, kPaintedStack - kPage);
  mprotect(base, kPage, PROT_NONE);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, base, kPaintedStack);
  pthread_t thread;
  size_t used = SIZE_MAX;
  if (pthread_create(&thread, &attr, run_body, const_cast<std::function<void()>*>(&body)) == 0) {
    pthread_join(thread, nullptr);
    used = unpainted_bytes(bytes, kPaintedStack);
  }
  pthread_attr_destroy(&attr);
  munmap(base, kPaintedStack);
  return used;
}

// --- reading an expansion --------------------------------------------------

// A compile error starts `::core::compile_error!`; the function starts with
// its attributes, the added documentation among them.
bool is_compile_error(const tovrel_output& out) {
  return out.op_count > 0 && out.ops[0].kind == TOVREL_OP_PUNCT && out.ops[0].ch == ':';
}

// The compile error's message, or nullopt for the function.
std::optional<std::string> error_message(const tovrel_output& out) {
  if (!is_compile_error(out)) return std::nullopt;
  for (uint32_t i = 0; i < out.op_count; ++i) {
    if (out.ops[i].kind == TOVREL_OP_STRING) {
      return std::string(out.text + out.ops[i].text_off, out.ops[i].text_len);
    }
  }
  return std::string();
}

// An expansion's output, kept for comparing with another.
struct Snapshot {
  uint32_t status = 0;
  std::vector<tovrel_op> ops;
  std::string text;
  std::string message;

  explicit Snapshot(const tovrel_output& out)
      : status(out.status),
        ops(out.ops, out.ops + out.op_count),
        text(out.text, out.text_len),
        message(out.message) {}
};

bool same_op(const tovrel_op& a, const tovrel_op& b) {
  return a.kind == b.kind && a.delimiter == b.delimiter && a.spacing == b.spacing &&
         a.raw == b.raw && a.ch == b.ch && a.span == b.span && a.index == b.index &&
         a.text_off == b.text_off && a.text_len == b.text_len;
}

bool same_output(const Snapshot& s, const tovrel_output& out) {
  if (s.status != out.status || s.ops.size() != out.op_count || s.message != out.message ||
      s.text != std::string_view(out.text, out.text_len)) {
    return false;
  }
  for (size_t i = 0; i < s.ops.size(); ++i) {
    if (!same_op(s.ops[i], out.ops[i])) return false;
  }
  return true;
}

Snapshot expand_once(const test::LexedInput& in) {
  const tovrel_input view = in.view();
  tovrel_output* out = tovrel_expand(&view);
  Snapshot s(*out);
  tovrel_output_free(out);
  return s;
}

// --- deep nesting and long sequences ---------------------------------------

constexpr uint32_t kHuge = 100000;
// Deeper than almost any real code, and well inside any sensible bound.
constexpr uint32_t kRealDepth = 64;

struct DeepResult {
  std::optional<Expanded> expanded;
  size_t stack = 0;
};

DeepResult expand_deep(const DeepShape& shape, uint32_t depth) {
  test::LexedInput lexed = test::lex_expansion("X_new", fuzz::deep_item(shape, depth));
  DeepResult r;
  r.stack = stack_used([&] { r.expanded.emplace(std::move(lexed)); });
  return r;
}

std::string shape_name(const testing::TestParamInfo<DeepShape>& info) {
  return std::string(info.param.name);
}

class DeepInputTest : public testing::TestWithParam<DeepShape> {};

// At a depth real code could have, every shape is a function the core
// expands, within its stack budget.
TEST_P(DeepInputTest, ExpandsAtARealDepth) {
  const DeepShape& shape = GetParam();
  DeepResult r = expand_deep(shape, kRealDepth);
  ASSERT_TRUE(r.expanded) << "no thread";
  ASSERT_TRUE(r.expanded->output()) << r.expanded->text();
  ASSERT_FALSE(r.expanded->problem()) << *r.expanded->problem();
  EXPECT_EQ(error_message(*r.expanded->output()), std::nullopt);
  EXPECT_LE(r.stack, kExpansionStack);
}

// 100,000 deep: a nesting is the function or refused as too deep at a token
// of the nesting; a flat shape is the function. Never more stack than the
// budget, whatever the depth.
TEST_P(DeepInputTest, NeverOverflowsAt100000) {
  const DeepShape& shape = GetParam();
  DeepResult r = expand_deep(shape, kHuge);
  ASSERT_TRUE(r.expanded) << "no thread";
  ASSERT_TRUE(r.expanded->output()) << r.expanded->text();
  EXPECT_LE(r.stack, kExpansionStack);
  const Expanded& e = *r.expanded;
  ASSERT_FALSE(e.problem()) << *e.problem();
  std::optional<std::string> message = error_message(*e.output());
  if (shape.growth == Growth::Flat || !message) {
    EXPECT_EQ(message, std::nullopt);
    return;
  }
  EXPECT_NE(message->find("nesting too deep"), std::string::npos) << *message;
  // The refusal names a token of the nesting, not the item's start or end.
  test::SourceRange at = e.input().range(e.output()->ops[0].span);
  size_t nest_begin = shape.prefix.size();
  size_t nest_end = nest_begin + size_t{kHuge} * shape.open.size() + shape.middle.size();
  EXPECT_EQ(at.stream, test::Stream::Item);
  EXPECT_GE(at.lo, nest_begin);
  EXPECT_LT(at.lo, nest_end);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DeepInputTest, testing::ValuesIn(fuzz::kDeepShapes), shape_name);

std::string repeated(std::string_view s, uint32_t n) {
  std::string r;
  for (uint32_t i = 0; i < n; ++i) r += s;
  return r;
}

// The argument is read by a parser of its own: 100,000 groups deep it is
// refused, or (a name inside invisible groups, as a macro fragment brings
// it) taken, within the same budget.
TEST(DeepArgument, RefusedOrTakenWithinTheBudget) {
  struct Row {
    std::string arg;
    bool expands;
  };
  const Row rows[] = {
      {repeated("(", kHuge) + "X_new" + repeated(")", kHuge), false},
      {repeated("[", kHuge) + repeated("]", kHuge), false},
      {repeated("\u27e6", kHuge) + "X_new" + repeated("\u27e7", kHuge), true},
      {"X_new" + repeated(" :: a", kHuge), false},
  };
  for (const Row& row : rows) {
    test::LexedInput lexed = test::lex_expansion(row.arg, "fn f() {}");
    std::optional<Expanded> e;
    size_t stack = stack_used([&] { e.emplace(std::move(lexed)); });
    ASSERT_TRUE(e && e->output()) << row.arg.substr(0, 20);
    EXPECT_LE(stack, kExpansionStack) << row.arg.substr(0, 20);
    EXPECT_EQ(e->problem(), std::nullopt) << row.arg.substr(0, 20);
    EXPECT_EQ(!error_message(*e->output()), row.expands) << row.arg.substr(0, 20);
  }
}

// --- the same answer every time --------------------------------------------

struct Case {
  const char* arg;
  const char* item;
};

// Different functions and roads: each thread of the concurrency test takes
// one of them.
constexpr Case kCases[] = {
    {"X_new",
     "/// Docs.\n#[inline]\npub fn f<'a, T: Clone>(x: &'a T) -> T where T: Send { x.clone() }"},
    {"X_free", "pub async unsafe fn g(mut v: Vec<u8>, (a, b): (u8, u8)) { v.push(a + b); }"},
    {"r#match",
     "fn h() -> u32 { match 1 { 0 => 1, n if n > 2 => n * 2, _ => { loop { break 3 } } } }"},
    {"X_len",
     "pub(crate) const fn len(self: &Self) -> usize { let [a, .., b] = [1, 2, 3]; a + b }"},
    {"X_sum", "fn s() { let c = |x: i32| -> i32 { x + 1 }; for i in 0..10 { c(i); } }"},
    {"X_io", "extern \"C\" fn io(p: *const u8) -> i32 { unsafe { *p as i32 } }"},
    {"X_expr", "fn e() -> i32 { \u27e61 + 2\u27e7 * 3 }"},
    {"42", "fn refused_argument() {}"},
    {"X_item", "struct NotAFunction;"},
    {"X_body", "fn broken() { let = ; }"},
};

std::vector<test::LexedInput> lexed_cases() {
  std::vector<test::LexedInput> lexed;
  for (const Case& c : kCases) lexed.push_back(test::lex_expansion(c.arg, c.item));
  return lexed;
}

TEST(Repetition, TwoExpansionsInARowAreIdentical) {
  for (const test::LexedInput& in : lexed_cases()) {
    ASSERT_FALSE(in.error) << *in.error;
    const tovrel_input view = in.view();
    tovrel_output* first = tovrel_expand(&view);
    tovrel_output* second = tovrel_expand(&view);
    EXPECT_TRUE(same_output(Snapshot(*first), *second)) << in.item_source;
    tovrel_output_free(second);
    tovrel_output_free(first);
  }
}

// Whatever ran before, an expansion gives what it gives alone.
TEST(Repetition, EarlierExpansionsLeaveNoTrace) {
  std::vector<test::LexedInput> lexed = lexed_cases();
  std::vector<Snapshot> alone;
  for (const test::LexedInput& in : lexed) alone.push_back(expand_once(in));
  for (size_t i = lexed.size(); i-- > 0;) {
    const tovrel_input view = lexed[i].view();
    tovrel_output* out = tovrel_expand(&view);
    EXPECT_TRUE(same_output(alone[i], *out)) << lexed[i].item_source;
    tovrel_output_free(out);
  }
}

TEST(Repetition, MalformedTableGivesTheSameRefusalTwice) {
  tovrel_token group{};
  group.kind = TOVREL_GROUP;
  group.len = 5;  // more than the table holds
  tovrel_input in{};
  in.tokens = &group;
  in.token_count = 1;
  in.span_count = 1;
  tovrel_output* first = tovrel_expand(&in);
  tovrel_output* second = tovrel_expand(&in);
  EXPECT_EQ(first->status, TOVREL_MALFORMED_INPUT);
  EXPECT_EQ(first->op_count, 0u);
  EXPECT_TRUE(same_output(Snapshot(*first), *second));
  tovrel_output_free(second);
  tovrel_output_free(first);
}

// Eight threads expand different functions at once, over and over; each
// result must be the one the function gives on a single thread.
TEST(Threads, EightThreadsGiveWhatEachGivesAlone) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::vector<test::LexedInput> lexed = lexed_cases();
  std::vector<Snapshot> alone;
  for (const test::LexedInput& in : lexed) alone.push_back(expand_once(in));

  std::atomic<int> ready{0};
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        // Mostly its own function, sometimes a neighbour's.
        size_t i = (t + (round % 4 == 3 ? round : 0)) % lexed.size();
        const tovrel_input view = lexed[i].view();
        tovrel_output* out = tovrel_expand(&view);
        if (!same_output(alone[i], *out)) ++mismatches[t];
        tovrel_output_free(out);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// --- no static constructors, no mutable globals ----------------------------

// The core's static library, which CMake writes beside this test binary.
std::filesystem::path core_library() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libtovrel_core.a";
}

struct ObjectFile {
  std::string name;
  std::string bytes;
};

// The ELF members of an `ar` archive.
std::vector<ObjectFile> archive_members(const std::string& archive) {
  std::vector<ObjectFile> members;
  if (archive.compare(0, 8, "!<arch>\n") != 0) return members;
  std::string long_names;
  for (size_t at = 8; at + 60 <= archive.size();) {
    std::string name = archive.substr(at, 16);
    size_t size = std::stoul(archive.substr(at + 48, 10));
    std::string body = archive.substr(at + 60, size);
    if (name.compare(0, 2, "//") == 0) {
      long_names = body;
    } else if (name[0] == '/' && name[1] >= '0' && name[1] <= '9') {
      size_t off = std::stoul(name.substr(1));
      name = long_names.substr(off, long_names.find('/', off) - off);
    } else {
      name = name.substr(0, name.find('/'));
    }
    if (body.compare(0, 4, ELFMAG) == 0) members.push_back({name, std::move(body)});
    at += 60 + size + (size & 1);
  }
  return members;
}

// What one object file's sections and symbols show.
struct ObjectFacts {
  std::vector<std::string> constructors;  // sections that run code at load
  std::vector<std::string> writable;      // non-empty writable data sections
  bool instrumented = false;              // sanitizer or coverage calls
  bool guarded_statics = false;           // a local static initialised at run time
};

// A constructor section the program itself asked for: sanitizers register
// theirs at priorities up to 100, which programs may not use.
bool is_constructor_section(std::string_view name) {
  if (name == ".init_array" || name.rfind(".ctors", 0) == 0 || name.rfind(".preinit_array", 0) == 0)
    return true;
  if (name.rfind(".init_array.", 0) != 0) return false;
  return std::stoul(std::string(name.substr(12))) > 100;
}

bool is_writable_data(std::string_view name) {
  for (std::string_view kind : {".data", ".bss", ".tdata", ".tbss"}) {
    if (name == kind) return true;
    if (name.rfind(std::string(kind) + ".", 0) == 0 && name.rfind(".data.rel.ro", 0) != 0) {
      return true;
    }
  }
  return false;
}

bool is_instrumentation(std::string_view sym) {
  for (std::string_view prefix : {"__asan_", "__ubsan_", "__tsan_", "__msan_", "__sanitizer_cov"}) {
    if (sym.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::optional<ObjectFacts> read_object(const std::string& elf) {
  ObjectFacts facts;
  Elf64_Ehdr eh;
  if (elf.size() < sizeof eh) return std::nullopt;
  std::memcpy(&eh, elf.data(), sizeof eh);
  if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shoff > elf.size() ||
      eh.e_shnum > (elf.size() - eh.e_shoff) / sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum) {
    return std::nullopt;
  }
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  std::memcpy(sections.data(), elf.data() + eh.e_shoff, eh.e_shnum * sizeof(Elf64_Shdr));
  const char* names = elf.data() + sections[eh.e_shstrndx].sh_offset;
  for (const Elf64_Shdr& sh : sections) {
    std::string_view name = names + sh.sh_name;
    if (sh.sh_size > 0 && is_constructor_section(name)) facts.constructors.emplace_back(name);
    if (sh.sh_size > 0 && is_writable_data(name)) facts.writable.emplace_back(name);
    if (sh.sh_type != SHT_SYMTAB) continue;
    const char* strings = elf.data() + sections[sh.sh_link].sh_offset;
    for (size_t off = 0; off + sizeof(Elf64_Sym) <= sh.sh_size; off += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, elf.data() + sh.sh_offset + off, sizeof sym);
      std::string_view sym_name = strings + sym.st_name;
      if (is_instrumentation(sym_name)) facts.instrumented = true;
      if (sym_name == "__cxa_guard_acquire") facts.guarded_statics = true;
    }
  }
  return facts;
}

TEST(NoState, CoreObjectsHaveNoConstructorsNorMutableGlobals) {
  std::ifstream file(core_library(), std::ios::binary);
  ASSERT_TRUE(file) << "no " << core_library();
  std::stringstream archive;
  archive << file.rdbuf();
  std::vector<ObjectFile> members = archive_members(archive.str());
  ASSERT_FALSE(members.empty()) << core_library() << " holds no object files";
  for (const ObjectFile& obj : members) {
    std::optional<ObjectFacts> read = read_object(obj.bytes);
    ASSERT_TRUE(read) << obj.name << " is not a 64-bit ELF object";
    const ObjectFacts& facts = *read;
    EXPECT_TRUE(facts.constructors.empty())
        << obj.name << " has static constructors in " << facts.constructors[0];
    EXPECT_FALSE(facts.guarded_statics) << obj.name << " initialises a local static at run time";
    // Instrumented code keeps the sanitizer's own tables in writable data.
    if (facts.instrumented) continue;
    EXPECT_TRUE(facts.writable.empty())
        << obj.name << " has mutable globals in " << facts.writable[0];
  }
}

// --- inputs that once broke the core ---------------------------------------

// The fuzzers' findings, kept as files: the first line is the argument, the
// rest the item. Each must give a well-formed op list, as in the fuzzer, read
// from a guarded table where a read outside it crashes every time.
std::filesystem::path source_regressions() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "regressions" /
         "source";
}

TEST(FuzzRegressions, SourceInputsExpandCleanly) {
  std::filesystem::path dir = source_regressions();
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::string input = bytes.str();
    size_t newline = input.find('\n');
    std::string item = newline == std::string::npos ? "" : input.substr(newline + 1);
    test::LexedInput in = test::lex_expansion(input.substr(0, newline), item);
    if (in.error) continue;  // the compiler never hands it over
    fuzz::GuardedTable table(in.view());
    ASSERT_TRUE(table.ok()) << "cannot reserve address space";
    tovrel_output* out = tovrel_expand(&table.input());
    EXPECT_EQ(test::relex_output(*out, in).error, std::nullopt) << entry.path().filename();
    tovrel_output_free(out);
  }
}

}  // namespace
}  // namespace tovrel
