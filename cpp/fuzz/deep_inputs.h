// Items nested or repeated far beyond real code, one shape a row, for the
// reliability tests and the stack measurement.
//
// An item of depth n is `prefix`, `open` n times, `middle`, `close` n times,
// `suffix`. A nesting shape grows the syntax tree in depth: past the core's
// nesting bound it may be refused ("nesting too deep"), never overflow the
// stack. A flat shape only grows it in length (or nests tokens the parser
// never looks into) and must always expand.
#ifndef TOVREL_FUZZ_DEEP_INPUTS_H
#define TOVREL_FUZZ_DEEP_INPUTS_H

#include <cstdint>
#include <string>
#include <string_view>

namespace tovrel::fuzz {

enum class Growth : uint8_t { Nesting, Flat };

struct DeepShape {
  std::string_view name;
  Growth growth;
  std::string_view prefix;
  std::string_view open;
  std::string_view middle;
  std::string_view close;
  std::string_view suffix;
  // Holds an invisible group (⟦ ⟧), which the output may drop.
  bool invisible = false;
};

// clang-format off
inline constexpr DeepShape kDeepShapes[] = {
    // expressions
    {"parentheses", Growth::Nesting, "fn f() -> i32 { ", "(", "1", ")", " }"},
    {"arrays", Growth::Nesting, "fn f() { let _ = ", "[", "1", "]", "; }"},
    {"blocks", Growth::Nesting, "fn f() -> i32 { ", "{", "1", "}", " }"},
    {"if_blocks", Growth::Nesting, "fn f() { ", "if true { ", "", "} ", "}"},
    {"match_arms", Growth::Nesting, "fn f() -> i32 { ", "match 1 { _ => ", "1", " }", " }"},
    {"calls", Growth::Nesting, "fn f() { ", "g(", "1", ")", "; }"},
    {"negations", Growth::Nesting, "fn f() -> i32 { ", "- ", "1", "", " }"},
    {"references", Growth::Nesting, "fn f() { let _ = ", "&", "1", "", "; }"},
    {"closures", Growth::Nesting, "fn f() { let _ = ", "|| ", "1", "", "; }"},
    {"assignments", Growth::Nesting, "fn f() { ", "a = ", "1", "", "; }"},
    {"else_ifs", Growth::Nesting, "fn f() { if true {} ", "else if true {} ", "", "", "}"},
    {"invisible_expressions", Growth::Nesting, "fn f() -> i32 { ", "\u27e6", "1", "\u27e7", " }", true},
    // types and patterns
    {"generic_arguments", Growth::Nesting, "fn f(_: ", "Vec<", "u8", ">", ") {}"},
    {"reference_types", Growth::Nesting, "fn f(_: ", "&", "u8", "", ") {}"},
    {"parenthesized_types", Growth::Nesting, "fn f(_: ", "(", "u8", ")", ") {}"},
    {"array_types", Growth::Nesting, "fn f(_: ", "[", "u8", "; 1]", ") {}"},
    {"fn_pointer_types", Growth::Nesting, "fn f(_: ", "fn() -> ", "u8", "", ") {}"},
    {"invisible_types", Growth::Nesting, "fn f(_: ", "\u27e6", "u8", "\u27e7", ") {}", true},
    {"tuple_patterns", Growth::Nesting, "fn f() { let ", "(", "x", ",)", " = 1; }"},
    // items
    {"nested_functions", Growth::Nesting, "fn f() { ", "fn g() { ", "", "} ", "}"},
    {"nested_modules", Growth::Nesting, "fn f() { ", "mod m { ", "", "} ", "}"},
    // long sequences
    {"additions", Growth::Flat, "fn f() -> i32 { ", "1 + ", "1", "", " }"},
    {"mixed_operators", Growth::Flat, "fn f() -> i32 { ", "1 * 2 + ", "1", "", " }"},
    {"method_calls", Growth::Flat, "fn f() { x", ".f()", "", "", "; }"},
    {"field_accesses", Growth::Flat, "fn f() { x", ".a", "", "", "; }"},
    {"indexing", Growth::Flat, "fn f() { x", "[0]", "", "", "; }"},
    {"question_marks", Growth::Flat, "fn f() { x", "?", "", "", "; }"},
    {"casts", Growth::Flat, "fn f() { 1", " as u8", "", "", "; }"},
    {"statements", Growth::Flat, "fn f() { ", "let _x = 1; ", "", "", "}"},
    {"empty_statements", Growth::Flat, "fn f() { ", ";", "", "", "}"},
    {"items_in_a_body", Growth::Flat, "fn f() { ", "fn g() {} ", "", "", "}"},
    {"tuple_elements", Growth::Flat, "fn f() { let _ = (", "1, ", "", "", "); }"},
    {"arms", Growth::Flat, "fn f() { match 1 { ", "_ => {} ", "", "", "} }"},
    {"path_segments", Growth::Flat, "fn f(_: a", "::a", "", "", ") {}"},
    {"parameters", Growth::Flat, "fn f(", "_: u8, ", "", "", ") {}"},
    {"generic_parameters", Growth::Flat, "fn f<", "T, ", "", "", ">() {}"},
    {"bounds", Growth::Flat, "fn f(_: impl A", " + A", "", "", ") {}"},
    {"where_predicates", Growth::Flat, "fn f() where ", "u8: Copy, ", "", "", " {}"},
    {"outer_attributes", Growth::Flat, "", "#[a] ", "fn f() {}", "", ""},
    {"inner_attributes", Growth::Flat, "fn f() { ", "#![a] ", "", "", "}"},
    // token trees the parser never looks into
    {"attribute_arguments", Growth::Flat, "#[doc(", "(", "", ")", ")] fn f() {}"},
    {"macro_arguments", Growth::Flat, "fn f() { m!", "(", "", ")", "; }"},
};
// clang-format on

inline std::string deep_item(const DeepShape& s, uint32_t n) {
  std::string item;
  item.reserve(s.prefix.size() + n * (s.open.size() + s.close.size()) + s.middle.size() +
               s.suffix.size());
  item += s.prefix;
  for (uint32_t i = 0; i < n; ++i) item += s.open;
  item += s.middle;
  for (uint32_t i = 0; i < n; ++i) item += s.close;
  item += s.suffix;
  return item;
}

}  // namespace tovrel::fuzz

#endif  // TOVREL_FUZZ_DEEP_INPUTS_H
