/*
 * Turns one source text into tokens appended to a LexedInput in pre-order: a group token comes
 * first, its content follows, and its len counts that content. run() checks size and encoding,
 * then lets lex_token() take one token, comment or white space character at a time, chosen by the
 * character at pos_. A step either advances pos_ or calls fail(), which ends the loop. Open groups
 * wait on an explicit stack, so nesting does not use the call stack. joinable_ and spaced_ carry
 * over from token to token whether an operator stands directly before the current one.
 */
#include "support/stream_lexer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/char_class.h"
#include "support/literal_scan.h"
#include "support/string_literal.h"

namespace tovrel::test {
namespace {

constexpr uint32_t kNone = UINT32_MAX;
// 2^28 is 268435456 bytes, so the offsets into an accepted source fit the uint32_t fields of spans
// and tokens.
constexpr size_t kMaxSource = size_t{1} << 28;
constexpr std::string_view kOpenMarker = "\xE2\x9F\xA6";   // ⟦
constexpr std::string_view kCloseMarker = "\xE2\x9F\xA7";  // ⟧
constexpr char32_t kCloseMarkerChar = 0x27E7;

// A group whose closer has not been met yet. The token is kept as an index because the token
// vector may reallocate while the content is pushed; lo is where an unclosed delimiter is
// reported.
struct OpenGroup {
  uint32_t token;
  char32_t closer;
  size_t lo;
};

std::string_view stream_name(Stream stream) {
  switch (stream) {
    case Stream::Arg:
      return "arg";
    case Stream::Item:
      return "item";
    default:
      return "parsed text";
  }
}

bool is_reserved_for_raw(std::string_view name) {
  return name == "_" || name == "crate" || name == "self" || name == "super" || name == "Self";
}

class StreamLexer {
 public:
  StreamLexer(std::string_view src, Stream stream, bool markers, LexedInput& out)
      : src_(src), stream_(stream), markers_(markers), out_(out) {}

  bool run() {
    const size_t invalid = first_invalid_utf8(src_);
    // The first fail() wins, so a text that is both too long and badly encoded reports its length.
    // Either fault keeps the loop below from starting, so no token is pushed.
    if (src_.size() > kMaxSource) fail(0, "source text too long");
    if (invalid != std::string_view::npos) fail(invalid, "invalid UTF-8");
    while (!failed_ && pos_ < src_.size()) lex_token();
    // The innermost open group is the one reported: `{ (` names byte 2, not byte 0.
    if (!failed_ && !open_.empty()) fail(open_.back().lo, "unclosed delimiter");
    return !failed_;
  }

 private:
  // Reads NUL past the end, so the lookahead in the methods below needs no bounds checks of its
  // own.
  char byte_at(size_t at) const { return at < src_.size() ? src_[at] : '\0'; }
  bool starts_with(std::string_view s) const { return src_.substr(pos_, s.size()) == s; }

  // Keeps the first fault and ignores later ones. It does not stop the caller, which has to return
  // after calling it.
  void fail(size_t at, std::string_view what) {
    if (failed_) return;
    failed_ = true;
    out_.error = std::string(stream_name(stream_)) + " byte " + std::to_string(at) + ": ";
    out_.error->append(what);
  }

  uint32_t new_span(size_t lo, size_t hi) {
    // The call site is one shared id and no entry in the span table, so nothing may index
    // out_.spans with it.
    if (stream_ == Stream::CallSite) return TOVREL_CALL_SITE;
    out_.spans.push_back({stream_, static_cast<uint32_t>(lo), static_cast<uint32_t>(hi)});
    return static_cast<uint32_t>(out_.spans.size() - 1);
  }

  // Every token goes through here: it is no Punct that a later one could join.
  tovrel_token& push(uint8_t kind, uint32_t span, std::string_view text = {}) {
    // The returned reference points into the token vector and holds only until the next push.
    tovrel_token token{};
    token.kind = kind;
    token.span = span;
    token.text_off = static_cast<uint32_t>(out_.text.size());
    token.text_len = static_cast<uint32_t>(text.size());
    out_.text.append(text);
    out_.tokens.push_back(token);
    joinable_ = kNone;
    spaced_ = false;
    return out_.tokens.back();
  }

  void push_punct(char32_t ch, uint8_t spacing, uint32_t span) {
    tovrel_token& token = push(TOVREL_PUNCT, span);
    token.ch = ch;
    token.spacing = spacing;
  }

  void push_ident(std::string_view text, bool raw, uint32_t span) {
    push(TOVREL_IDENT, span, text).raw = raw ? 1 : 0;
  }

  void lex_token() {
    const CodePoint c = decode_at(src_, pos_);
    if (is_whitespace(c.value)) {
      pos_ += c.size;
      spaced_ = true;
      return;
    }
    // The prefix letters and the slash must be looked at before the general tests below, which
    // would take `b"x"` as an identifier followed by a string and `//` as two operators.
    switch (c.value) {
      case '(':
        return open_group(TOVREL_PARENTHESIS, ')', 1);
      case '[':
        return open_group(TOVREL_BRACKET, ']', 1);
      case '{':
        return open_group(TOVREL_BRACE, '}', 1);
      case ')':
      case ']':
      case '}':
        return close_group(c.value, 1);
      case '\'':
        return lex_quote();
      case '"':
        return push_scanned(pos_, scan_quoted(src_, pos_ + 1));
      case 'b':
      case 'c':
      case 'r':
        return lex_prefixed();
      case '/':
        if (byte_at(pos_ + 1) == '/' || byte_at(pos_ + 1) == '*') return lex_comment();
        break;
      default:
        break;
    }
    // The markers are three bytes each in UTF-8. With markers_ off they fall through to the tests
    // below like other characters.
    if (markers_ && starts_with(kOpenMarker)) return open_group(TOVREL_NONE, kCloseMarkerChar, 3);
    if (markers_ && starts_with(kCloseMarker)) return close_group(kCloseMarkerChar, 3);
    if (is_digit(c.value)) return push_scanned(pos_, scan_number(src_, pos_));
    if (is_punct_char(c.value)) return push_operator(c.value);
    if (is_ident_start(c.value)) return lex_ident();
    std::string what = "unknown start of token `";
    append_utf8(what, c.value);
    fail(pos_, what + "`");
  }

  // A literal whose body `scan` found, then its suffix.
  void push_scanned(size_t lo, Scan scan) {
    if (scan.error) return fail(lo, scan.error);
    const size_t end = scan_suffix(src_, scan.end);
    // A lone underscore is refused as a suffix, and the fault is placed at the suffix: `"s"_`
    // reports byte 3, not byte 0.
    if (src_.substr(scan.end, end - scan.end) == "_") {
      return fail(scan.end, "underscore literal suffix is not allowed");
    }
    push(TOVREL_LITERAL, new_span(lo, end), src_.substr(lo, end - lo));
    pos_ = end;
  }

  // An operator character: it joins the Punct written right before it.
  void push_operator(char32_t ch) {
    const uint32_t before = joinable_;
    // Spacing is known only once the next character is seen, so a Punct starts as Alone and is
    // changed here. In `+=` the `+` turns Joint when `=` arrives; in `+ =` spaced_ is set and it
    // stays Alone.
    if (before != kNone && !spaced_) out_.tokens[before].spacing = TOVREL_JOINT;
    push_punct(ch, TOVREL_ALONE, new_span(pos_, pos_ + 1));
    // Has to follow push_punct, since push() resets joinable_.
    joinable_ = static_cast<uint32_t>(out_.tokens.size() - 1);
    ++pos_;
  }

  void open_group(tovrel_delimiter delimiter, char32_t closer, size_t width) {
    const uint32_t whole = new_span(pos_, pos_ + width);  // widened at the closer
    tovrel_token& group = push(TOVREL_GROUP, whole);
    group.delimiter = delimiter;
    // new_span grows the span table, not the token vector, so the group reference is still valid
    // here.
    group.span_open = new_span(pos_, pos_ + width);
    open_.push_back({static_cast<uint32_t>(out_.tokens.size() - 1), closer, pos_});
    pos_ += width;
  }

  void close_group(char32_t closer, size_t width) {
    std::string shown;
    append_utf8(shown, closer);
    if (open_.empty()) return fail(pos_, "unexpected closing delimiter `" + shown + "`");
    const OpenGroup open = open_.back();
    if (open.closer != closer) return fail(pos_, "mismatched closing delimiter `" + shown + "`");
    open_.pop_back();
    tovrel_token& group = out_.tokens[open.token];
    // Counts all descendants, not just direct children. For `(a [b])` the outer group is token 0
    // and four tokens exist at its closer, so len is 4 - 0 - 1 = 3.
    group.len = static_cast<uint32_t>(out_.tokens.size() - open.token - 1);
    group.span_close = new_span(pos_, pos_ + width);
    // The whole span was created as wide as the opener and now reaches to the end of the closer.
    // For the call site there is no table entry to widen.
    if (stream_ != Stream::CallSite) out_.spans[group.span].hi = out_.spans[group.span_close].hi;
    // A closer pushes no token, so the reset that push() does is repeated here. Without it the `=`
    // in `(+)=` would make the `+` inside the group Joint.
    joinable_ = kNone;
    spaced_ = false;
    pos_ += width;
  }

  // `r#ident`, `r"…"`, `b'…'`, `b"…"`, `br"…"`, `c"…"`, `cr"…"`, or an identifier.
  void lex_prefixed() {
    const char c = src_[pos_];
    const char next = byte_at(pos_ + 1);
    const bool raw_quote_next = byte_at(pos_ + 2) == '"' || byte_at(pos_ + 2) == '#';
    // `r#` starts both raw identifiers and raw strings; the character after the `#` decides.
    // `r#fn` goes this way, while `r#"a"#` and the faulty `r##x` go on to the raw string scan.
    if (c == 'r' && next == '#' && is_ident_start(decode_at(src_, pos_ + 2).value)) {
      return lex_raw_ident();
    }
    if (c == 'r' && (next == '#' || next == '"')) {
      return push_scanned(pos_, scan_raw_quoted(src_, pos_ + 1));
    }
    if (c == 'b' && next == '\'') return push_scanned(pos_, scan_char_body(src_, pos_ + 2));
    if (c != 'r' && next == '"') return push_scanned(pos_, scan_quoted(src_, pos_ + 2));
    if (c != 'r' && next == 'r' && raw_quote_next) {
      return push_scanned(pos_, scan_raw_quoted(src_, pos_ + 2));
    }
    lex_ident();
  }

  void lex_ident() {
    const size_t lo = pos_;
    const size_t end = scan_ident_rest(src_, lo + decode_at(src_, lo).size);
    const std::string_view name = src_.substr(lo, end - lo);
    const char next = byte_at(end);
    // An identifier touching a quote or `#` is taken as an unknown literal prefix, so `foo"x"`
    // fails instead of giving two tokens. The known prefixes were handled in lex_prefixed.
    if (next == '#' || next == '"' || next == '\'') {
      return fail(lo, "prefix `" + std::string(name) + "` is unknown");
    }
    push_ident(name, false, new_span(lo, end));
    pos_ = end;
  }

  void lex_raw_ident() {
    const size_t name_lo = pos_ + 2;
    const size_t end = scan_ident_rest(src_, name_lo + decode_at(src_, name_lo).size);
    const std::string_view name = src_.substr(name_lo, end - name_lo);
    // Only the name without its `r#` is compared and stored; the span still covers the prefix.
    if (is_reserved_for_raw(name)) {
      return fail(pos_, "`" + std::string(name) + "` cannot be a raw identifier");
    }
    push_ident(name, true, new_span(pos_, end));
    pos_ = end;
  }

  // A character literal or a lifetime, told apart as the compiler does: a
  // quote, one character and a quote is a character; a quote and an
  // identifier not followed by a quote is a lifetime.
  void lex_quote() {
    const size_t lo = pos_;
    const CodePoint first = decode_at(src_, lo + 1);
    const CodePoint second = decode_at(src_, lo + 1 + first.size);
    // Digits are let through only to get a fitting message: `'0a` fails below as a lifetime
    // starting with a number, while `'0'` has a quote as its second character and is scanned as a
    // character.
    const bool can_be_lifetime =
        second.value != '\'' && (is_ident_start(first.value) || is_digit(first.value));
    if (!can_be_lifetime) return push_scanned(lo, scan_char_body(src_, lo + 1));
    if (first.value == 'r' && second.value == '#' &&
        is_ident_start(decode_at(src_, lo + 3).value)) {
      return push_lifetime(lo, lo + 3, true);
    }
    const size_t end = scan_ident_rest(src_, lo + 1 + first.size);
    // The quote check comes before the digit check, so `'ab'` and `'12'` are both reported as
    // character literals that are too long.
    if (byte_at(end) == '\'') return fail(lo, "character literal may only contain one codepoint");
    if (is_digit(first.value)) return fail(lo, "lifetimes cannot start with a number");
    if (byte_at(end) == '#') return fail(lo, "unknown prefix on a lifetime");
    push_lifetime(lo, lo + 1, false);
  }

  void push_lifetime(size_t lo, size_t name_lo, bool raw) {
    const size_t end = scan_ident_rest(src_, name_lo + decode_at(src_, name_lo).size);
    // One span serves both tokens, and the quote is pushed as Joint outright because the
    // identifier always follows it.
    const uint32_t span = new_span(lo, end);
    push_punct('\'', TOVREL_JOINT, span);
    push_ident(src_.substr(name_lo, end - name_lo), raw, span);
    pos_ = end;
  }

  void lex_comment() {
    if (byte_at(pos_ + 1) == '/') return lex_line_comment();
    lex_block_comment();
  }

  // `// c`, `/// outer doc`, `//! inner doc`; `//// c` is no doc comment.
  void lex_line_comment() {
    // find gives npos when the last line has no line feed, and min turns that into the end of the
    // source. The line feed itself stays outside the comment and its span.
    const size_t end = std::min(src_.find('\n', pos_), src_.size());
    const bool outer = byte_at(pos_ + 2) == '/' && byte_at(pos_ + 3) != '/';
    finish_comment(end, end, outer);
  }

  // `/* c /* nested */ */`, `/** outer doc */`, `/*! inner doc */`; `/**/`
  // and `/*** c */` are no doc comments.
  void lex_block_comment() {
    const size_t end = block_comment_end(pos_);
    if (end == std::string_view::npos) return fail(pos_, "unterminated block comment");
    const char fourth = byte_at(pos_ + 3);
    const bool outer = byte_at(pos_ + 2) == '*' && fourth != '*' && fourth != '/';
    finish_comment(end, end - 2, outer);
  }

  // The comment's text runs from after its three-character opener to text_end.
  void finish_comment(size_t end, size_t text_end, bool outer) {
    const size_t lo = pos_;
    pos_ = end;
    if (!outer && byte_at(lo + 2) != '!') {
      spaced_ = true;
      return;
    }
    push_doc(lo, end, !outer, src_.substr(lo + 3, text_end - (lo + 3)));
  }

  size_t block_comment_end(size_t lo) const {
    size_t depth = 1;
    size_t at = lo + 2;
    while (at + 1 < src_.size()) {
      if (src_[at] == '/' && src_[at + 1] == '*') {
        ++depth;
        at += 2;
      } else if (src_[at] == '*' && src_[at + 1] == '/') {
        at += 2;
        if (--depth == 0) return at;
      } else {
        ++at;
      }
    }
    return std::string_view::npos;
  }

  // `#` (`!`) [ doc = "text" ], every token with the comment's span.
  void push_doc(size_t lo, size_t hi, bool inner, std::string_view text) {
    const uint32_t span = new_span(lo, hi);
    push_punct('#', TOVREL_ALONE, span);
    if (inner) push_punct('!', TOVREL_ALONE, span);
    tovrel_token& group = push(TOVREL_GROUP, span);
    group.delimiter = TOVREL_BRACKET;
    group.span_open = group.span_close = span;
    // The content is always `doc`, `=` and the literal, so the length is set at once and the group
    // never enters open_.
    group.len = 3;
    push_ident("doc", false, span);
    push_punct('=', TOVREL_ALONE, span);
    push(TOVREL_LITERAL, span, doc_comment_literal(text));
  }

  std::string_view src_;
  Stream stream_;
  bool markers_;
  LexedInput& out_;
  size_t pos_ = 0;
  std::vector<OpenGroup> open_;
  uint32_t joinable_ = kNone;  // the last token, when it is an operator Punct
  bool spaced_ = false;        // white space or a comment since the last token
  bool failed_ = false;
};

}  // namespace

bool lex_source(std::string_view src, Stream stream, bool invisible_markers, LexedInput& out) {
  return StreamLexer(src, stream, invisible_markers, out).run();
}

}  // namespace tovrel::test
