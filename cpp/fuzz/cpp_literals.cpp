/*
 * Turns C++ source into the values of its string literals in one pass, in source order, without a
 * real tokenizer. A single cursor, shared by all the scanner's methods, moves over comments,
 * character literals and other code, and stops at each quote or raw prefix to read a literal. Each
 * reading method leaves the cursor just after what it consumed, so the next can go on from there.
 * Malformed input raises no error: an unterminated literal yields what was read of it.
 */
#include "cpp_literals.h"

#include <cctype>
#include <cstdint>

namespace tovrel::fuzz {

namespace {

// U+27E6 takes the three-byte branch: 0xE2, 0x9F, 0xA6.
void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  std::vector<std::string> run() {
    while (i_ < s_.size()) {
      // Comments go first, so that a quote inside one opens no literal.
      if (skip_comment()) continue;
      char c = s_[i_];
      if (c == '"' || starts_raw()) {
        read_literal_run();
      } else if (c == '\'' && !digit_before()) {
        skip_char_literal();
      } else {
        ++i_;
      }
    }
    return std::move(out_);
  }

 private:
  bool skip_comment() {
    if (s_.compare(i_, 2, "//") == 0) {
      size_t e = s_.find('\n', i_);
      i_ = e == std::string_view::npos ? s_.size() : e;
      return true;
    }
    if (s_.compare(i_, 2, "/*") == 0) {
      size_t e = s_.find("*/", i_ + 2);
      i_ = e == std::string_view::npos ? s_.size() : e + 2;
      return true;
    }
    return false;
  }

  bool starts_raw() const {
    return s_.compare(i_, 2, "R\"") == 0 && (i_ == 0 || !std::isalnum(uc(s_[i_ - 1])));
  }

  // A digit separator (1'000) is not a character literal.
  bool digit_before() const { return i_ > 0 && std::isxdigit(uc(s_[i_ - 1])); }

  // The <cctype> functions are undefined for negative values, which a plain char may hold for
  // non-ASCII bytes.
  static unsigned char uc(char c) { return static_cast<unsigned char>(c); }

  // Skipped as a unit so that the quote in '"' does not start a string. A backslash takes the next
  // character with it, so '\'' ends at its last quote.
  void skip_char_literal() {
    ++i_;
    while (i_ < s_.size() && s_[i_] != '\'' && s_[i_] != '\n') i_ += s_[i_] == '\\' ? 2 : 1;
    ++i_;
  }

  // One literal, or several written side by side (only white space and
  // comments between them).
  void read_literal_run() {
    std::string value;
    for (;;) {
      if (starts_raw()) {
        read_raw(value);
      } else if (i_ < s_.size() && s_[i_] == '"') {
        read_escaped(value);
      } else {
        break;
      }
      size_t resume = i_;
      while (i_ < s_.size() && (std::isspace(uc(s_[i_])) || skip_comment())) {
        if (i_ < s_.size() && std::isspace(uc(s_[i_]))) ++i_;
      }
      // The size test must come first: an unterminated literal leaves i_ one past the end, where
      // compare() in starts_raw() would throw.
      if (i_ >= s_.size() || (s_[i_] != '"' && !starts_raw())) {
        i_ = resume;
        break;
      }
    }
    out_.push_back(std::move(value));
  }

  void read_raw(std::string& value) {
    size_t open = s_.find('(', i_ + 2);
    if (open == std::string_view::npos) {
      i_ = s_.size();
      return;
    }
    // For R"d(a)b)d" the terminator is `)d"`, so the inner `)` stays in the value `a)b`.
    std::string close = ")" + std::string(s_.substr(i_ + 2, open - i_ - 2)) + "\"";
    size_t end = s_.find(close, open + 1);
    if (end == std::string_view::npos) end = s_.size();
    value.append(s_.substr(open + 1, end - open - 1));
    i_ = end == s_.size() ? end : end + close.size();
  }

  void read_escaped(std::string& value) {
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\n') {
      if (s_[i_] != '\\') {
        value.push_back(s_[i_++]);
      } else {
        read_escape(value);
      }
    }
    ++i_;
  }

  // Stops at the first character that is no digit of the base, leaving i_ on it; 99 exceeds every
  // base used.
  uint32_t read_digits(int base, size_t max) {
    uint32_t v = 0;
    for (size_t n = 0; n < max && i_ < s_.size(); ++n, ++i_) {
      char c = s_[i_];
      int d = std::isdigit(uc(c))    ? c - '0'
              : std::isxdigit(uc(c)) ? std::tolower(c) - 'a' + 10
                                     : 99;
      if (d >= base) break;
      v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    }
    return v;
  }

  void read_escape(std::string& value) {
    ++i_;  // the backslash
    if (i_ >= s_.size()) return;
    char c = s_[i_];
    switch (c) {
      case 'n':
        value.push_back('\n');
        break;
      case 't':
        value.push_back('\t');
        break;
      case 'r':
        value.push_back('\r');
        break;
      case 'x':
        ++i_;
        // Takes every hex digit that follows, but only the low byte of the result is kept.
        value.push_back(static_cast<char>(read_digits(16, SIZE_MAX)));
        return;
      case 'u':
        ++i_;
        append_utf8(value, read_digits(16, 4));
        return;
      case 'U':
        ++i_;
        append_utf8(value, read_digits(16, 8));
        return;
      default:
        if (c >= '0' && c <= '7') {
          // c is itself the first digit, so i_ has not moved past it: \1012 gives 'A' (octal 101),
          // then an ordinary '2'.
          value.push_back(static_cast<char>(read_digits(8, 3)));
          return;
        }
        value.push_back(c);  // \" \' \\ \?
    }
    // Only single-character escapes get here; the numeric ones return early because read_digits()
    // has already moved past them.
    ++i_;
  }

  std::string_view s_;
  size_t i_ = 0;
  std::vector<std::string> out_;
};

}  // namespace

std::vector<std::string> string_literals(std::string_view source) {
  return Scanner(source).run();
}

}  // namespace tovrel::fuzz
