// The string literals of a C++ source file, as the values they denote, for
// mining the tests' Rust snippets: escapes decoded (\n, \", \\, octal, \x,
// \u, \U), raw strings R"d(...)d" taken as written, adjacent literals joined
// into one, comments and character literals skipped.
#ifndef TOVREL_FUZZ_CPP_LITERALS_H
#define TOVREL_FUZZ_CPP_LITERALS_H

#include <string>
#include <string_view>
#include <vector>

namespace tovrel::fuzz {

std::vector<std::string> string_literals(std::string_view source);

}  // namespace tovrel::fuzz

#endif  // TOVREL_FUZZ_CPP_LITERALS_H
