// One expansion across the C boundary: the two input streams are flattened
// into the token table of cpp/include/tovrel/abi.h, the C++ core computes the
// result as a list of output ops, and those are rebuilt into a TokenStream.
//
// Both directions walk the trees with an explicit stack: an item can nest
// groups far deeper than the thread's stack would allow recursion to go.

use std::ffi::{c_char, c_void, CStr};
use std::mem;
use std::ptr::NonNull;

use proc_macro::{
    token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};

// ---- The C ABI, field for field as in abi.h. ----

const TOKEN_GROUP: u8 = 0;
const TOKEN_IDENT: u8 = 1;
const TOKEN_PUNCT: u8 = 2;
const TOKEN_LITERAL: u8 = 3;

const DELIMITER_PARENTHESIS: u8 = 0;
const DELIMITER_BRACE: u8 = 1;
const DELIMITER_BRACKET: u8 = 2;
const DELIMITER_NONE: u8 = 3;

const SPACING_ALONE: u8 = 0;
const SPACING_JOINT: u8 = 1;

const CALL_SITE: u32 = 0;

const OP_COPY: u8 = 0;
const OP_IDENT: u8 = 1;
const OP_PUNCT: u8 = 2;
const OP_STRING: u8 = 3;
const OP_PARSE: u8 = 4;
const OP_OPEN: u8 = 5;
const OP_CLOSE: u8 = 6;

const STATUS_OK: u32 = 0;

#[repr(C)]
#[derive(Clone, Copy)]
struct RawToken {
    kind: u8,
    delimiter: u8,
    spacing: u8,
    raw: u8,
    ch: u32,
    span: u32,
    span_open: u32,
    span_close: u32,
    len: u32,
    text_off: u32,
    text_len: u32,
}

#[repr(C)]
struct RawInput {
    tokens: *const RawToken,
    token_count: u32,
    arg_count: u32,
    text: *const c_char,
    text_len: u32,
    span_count: u32,
}

#[repr(C)]
struct RawOp {
    kind: u8,
    delimiter: u8,
    spacing: u8,
    raw: u8,
    ch: u32,
    span: u32,
    index: u32,
    text_off: u32,
    text_len: u32,
}

#[repr(C)]
struct RawOutput {
    status: u32,
    ops: *const RawOp,
    op_count: u32,
    text: *const c_char,
    text_len: u32,
    message: *const c_char,
}

// The sizes that abi.h's structs have on a 64-bit target; a field added or
// retyped on one side only fails the build here.
const _: () = {
    use std::mem::size_of;
    assert!(size_of::<RawToken>() == 32);
    assert!(size_of::<RawInput>() == 32);
    assert!(size_of::<RawOp>() == 24);
    assert!(size_of::<RawOutput>() == 48);
};

extern "C" {
    fn tovrel_expand(input: *const RawInput) -> *mut RawOutput;
    fn tovrel_output_free(output: *mut RawOutput);
}

// ---- The expansion. ----

pub fn expand(attr: TokenStream, item: TokenStream) -> TokenStream {
    let mut table = Table::new();
    table.push_stream(attr);
    let arg_count = table.tokens.len();
    table.push_stream(item);
    table.check_size();

    // The sizes fit: `check_size` bounds every count and offset in the table.
    let input = RawInput {
        tokens: table.tokens.as_ptr(),
        token_count: table.tokens.len() as u32,
        arg_count: arg_count as u32,
        text: table.text.bytes.as_ptr().cast(),
        text_len: table.text.bytes.len() as u32,
        span_count: span_count(table.tokens.len()) as u32,
    };
    // SAFETY: `input` and everything it points into live until the call
    // returns; the core reads them and keeps nothing.
    let output = Output::take(unsafe { tovrel_expand(&input) });
    output.check_status();
    Rebuild::new(&table, output.text()).run(output.ops())
}

fn internal_error(what: std::fmt::Arguments<'_>) -> ! {
    panic!("tovrel_macros: internal error (a bug in the macro, please report it): {what}")
}

// ---- Spans: ids derived from token indices. ----
//
// The table stores no spans. Token i's span has the id 1 + 3i; a group's
// opening and closing delimiters have the two ids after it. An op's span is
// read from the token's tree when the op is rebuilt, so taking an item apart
// costs no span work per token.

const SPANS_PER_TOKEN: u64 = 3;
const PART_WHOLE: u64 = 0;
const PART_OPEN: u64 = 1;
const PART_CLOSE: u64 = 2;

// Counted in u64, where no token count can overflow them; `check_size`
// makes sure that the ids of a table fit in u32 before any is handed over.
fn first_span_id(index: usize) -> u64 {
    1 + SPANS_PER_TOKEN * index as u64
}

fn span_count(tokens: usize) -> u64 {
    first_span_id(tokens)
}

// ---- Input: both streams in one pre-order table. ----

struct Table {
    tokens: Vec<RawToken>,
    // The original tree of every table entry, for verbatim copies and for
    // the spans of every id.
    trees: Vec<TokenTree>,
    // Identifier texts (without `r#`) and literals' written forms.
    text: Arena,
}

const NO_GROUP: usize = usize::MAX;

impl Table {
    fn new() -> Table {
        Table {
            tokens: Vec::with_capacity(1024),
            trees: Vec::with_capacity(1024),
            text: Arena {
                bytes: Vec::with_capacity(8192),
            },
        }
    }

    // This loop runs once per input token, in a build at opt-level 0: it
    // keeps its counters in locals and calls as little as it can.
    fn push_stream(&mut self, stream: TokenStream) {
        // Each level holds the iterator of an enclosing group's contents and
        // that group's table index; `group` is the one being read now.
        let mut stack: Vec<(token_stream::IntoIter, usize)> = Vec::new();
        let mut trees = stream.into_iter();
        let mut group = NO_GROUP;
        let mut index = self.tokens.len();
        let mut span = first_span_id(index);
        loop {
            match trees.next() {
                Some(TokenTree::Group(inner)) => {
                    let contents = inner.stream().into_iter();
                    self.tokens.push(group_token(&inner, span));
                    self.trees.push(TokenTree::Group(inner));
                    stack.push((mem::replace(&mut trees, contents), group));
                    group = index;
                }
                Some(tree) => {
                    let token = self.text.leaf_token(&tree, span);
                    self.tokens.push(token);
                    self.trees.push(tree);
                }
                None => {
                    if group != NO_GROUP {
                        // Bounded by the token count, which `check_size`
                        // bounds.
                        self.tokens[group].len = (index - group - 1) as u32;
                    }
                    match stack.pop() {
                        Some((outer, outer_group)) => {
                            trees = outer;
                            group = outer_group;
                        }
                        None => break,
                    }
                    continue;
                }
            }
            index += 1;
            span += SPANS_PER_TOKEN;
        }
    }

    // One check for all the narrowing casts of the walk: every count, length
    // and offset in the table is at most one of these totals.
    fn check_size(&self) {
        let too_large = |what: &str| -> ! {
            panic!(
                "tovrel_macros: the input is too large: more than {} {what}",
                u32::MAX
            )
        };
        if span_count(self.tokens.len()) > u64::from(u32::MAX) {
            too_large("spans");
        }
        if self.text.bytes.len() > u32::MAX as usize {
            too_large("bytes of token text");
        }
    }
}

// `span` is the token's first span id.
fn group_token(group: &Group, span: u64) -> RawToken {
    let delimiter = match group.delimiter() {
        Delimiter::Parenthesis => DELIMITER_PARENTHESIS,
        Delimiter::Brace => DELIMITER_BRACE,
        Delimiter::Bracket => DELIMITER_BRACKET,
        Delimiter::None => DELIMITER_NONE,
    };
    RawToken {
        kind: TOKEN_GROUP,
        delimiter,
        spacing: 0,
        raw: 0,
        ch: 0,
        span: (span + PART_WHOLE) as u32,
        span_open: (span + PART_OPEN) as u32,
        span_close: (span + PART_CLOSE) as u32,
        len: 0,
        text_off: 0,
        text_len: 0,
    }
}

// The byte arena of token texts. Texts are written into it through the
// tokens' `Display`, with no `String` per token. The macro is built at
// opt-level 0 in a user's dev build, where the layers of `String::push_str`
// and the debug checks of `ptr::copy_nonoverlapping` cost many times the copy
// of a short identifier; the formatting machinery itself is the standard
// library's, compiled optimised, so each piece of text costs one call of the
// C library's `memcpy`.
struct Arena {
    bytes: Vec<u8>,
}

impl Arena {
    // The table entry of an identifier, punct or literal, its text written
    // to the arena; `span` is its span id.
    fn leaf_token(&mut self, tree: &TokenTree, span: u64) -> RawToken {
        let mut token = RawToken {
            kind: TOKEN_PUNCT,
            delimiter: 0,
            spacing: 0,
            raw: 0,
            ch: 0,
            span: span as u32,
            span_open: 0,
            span_close: 0,
            len: 0,
            text_off: 0,
            text_len: 0,
        };
        let start = self.bytes.len();
        match tree {
            TokenTree::Punct(punct) => {
                token.ch = punct.as_char() as u32;
                token.spacing = match punct.spacing() {
                    Spacing::Alone => SPACING_ALONE,
                    Spacing::Joint => SPACING_JOINT,
                };
                return token;
            }
            TokenTree::Ident(ident) => {
                token.kind = TOKEN_IDENT;
                self.display(ident);
                // Only a raw identifier is written with this prefix; the
                // table holds its text without it.
                let bytes = self.bytes.as_slice();
                if bytes.len() > start + 2 && bytes[start] == b'r' && bytes[start + 1] == b'#' {
                    token.raw = 1;
                    token.text_off = (start + 2) as u32;
                } else {
                    token.text_off = start as u32;
                }
                token.text_len = (bytes.len() - token.text_off as usize) as u32;
            }
            TokenTree::Literal(literal) => {
                token.kind = TOKEN_LITERAL;
                self.display(literal);
                token.text_off = start as u32;
                token.text_len = (self.bytes.len() - start) as u32;
            }
            TokenTree::Group(_) => unreachable!("groups have their own entries"),
        }
        token
    }

    fn display(&mut self, token: &dyn std::fmt::Display) {
        // Writing to the arena cannot fail, and the tokens' `Display` only
        // fails when the writer does.
        let _ = std::fmt::write(self, format_args!("{token}"));
    }
}

impl std::fmt::Write for Arena {
    fn write_str(&mut self, s: &str) -> std::fmt::Result {
        let n = s.len();
        if n == 0 {
            return Ok(());
        }
        let len = self.bytes.len();
        self.bytes.reserve(n);
        // SAFETY: `reserve` made room for `n` bytes after `len`, the
        // two buffers cannot overlap, and the bytes are initialised before
        // the length covers them.
        unsafe {
            memcpy(
                self.bytes.as_mut_ptr().wrapping_add(len).cast(),
                s.as_ptr().cast(),
                n,
            );
            self.bytes.set_len(len + n);
        }
        Ok(())
    }
}

extern "C" {
    fn memcpy(dest: *mut c_void, src: *const c_void, n: usize) -> *mut c_void;
}

// ---- Output: owned by the core until freed. ----

struct Output(NonNull<RawOutput>);

impl Output {
    fn take(output: *mut RawOutput) -> Output {
        match NonNull::new(output) {
            Some(output) => Output(output),
            None => internal_error(format_args!("the core returned no output")),
        }
    }

    fn raw(&self) -> &RawOutput {
        // SAFETY: non-null, and valid until `tovrel_output_free` in drop.
        unsafe { self.0.as_ref() }
    }

    fn check_status(&self) {
        let raw = self.raw();
        if raw.status == STATUS_OK {
            return;
        }
        let message = if raw.message.is_null() {
            "no message".into()
        } else {
            // SAFETY: a NUL-terminated string owned by the output.
            unsafe { CStr::from_ptr(raw.message) }.to_string_lossy()
        };
        internal_error(format_args!(
            "the core refused its input (status {}): {message}",
            raw.status
        ))
    }

    fn ops(&self) -> &[RawOp] {
        let raw = self.raw();
        // SAFETY: the core hands over `op_count` ops at `ops`, alive as long
        // as the output.
        unsafe { raw_slice(raw.ops, raw.op_count, "ops") }
    }

    fn text(&self) -> &[u8] {
        let raw = self.raw();
        // SAFETY: as for `ops`.
        unsafe { raw_slice(raw.text.cast::<u8>(), raw.text_len, "text") }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: the pointer came from `tovrel_expand` and is freed once.
        unsafe { tovrel_output_free(self.0.as_ptr()) }
    }
}

// SAFETY: the caller promises that a non-null `ptr` points at `len` values.
unsafe fn raw_slice<'a, T>(ptr: *const T, len: u32, what: &str) -> &'a [T] {
    if len == 0 {
        return &[];
    }
    if ptr.is_null() || !ptr.is_aligned() {
        internal_error(format_args!(
            "the core's output has {len} {what} at a bad address"
        ));
    }
    std::slice::from_raw_parts(ptr, len as usize)
}

// ---- Ops back into tokens. ----

struct Rebuild<'a> {
    trees: &'a [TokenTree],
    text: &'a [u8],
}

// A group opened by an op whose contents are still being collected: they
// are the trees from `start` on.
struct OpenGroup {
    start: usize,
    delimiter: Delimiter,
    span: Span,
}

impl<'a> Rebuild<'a> {
    fn new(table: &'a Table, text: &'a [u8]) -> Rebuild<'a> {
        Rebuild {
            trees: &table.trees,
            text,
        }
    }

    fn run(self, ops: &[RawOp]) -> TokenStream {
        // The trees made so far, those of every open group after those of
        // the group around it.
        let mut made: Vec<TokenTree> = Vec::with_capacity(ops.len());
        let mut open: Vec<OpenGroup> = Vec::new();
        let mut position = 0;
        while position < ops.len() {
            let op = &ops[position];
            // Most ops are copies: they take the short road.
            if op.kind == OP_COPY && (op.index as usize) < self.trees.len() {
                made.push(self.trees[op.index as usize].clone());
            } else {
                self.other(op, position, &mut made, &mut open);
            }
            position += 1;
        }
        if !open.is_empty() {
            self.fail(
                ops.len(),
                format_args!("{} groups are still open at the end", open.len()),
            );
        }
        made.into_iter().collect()
    }

    fn other(
        &self,
        op: &RawOp,
        position: usize,
        made: &mut Vec<TokenTree>,
        open: &mut Vec<OpenGroup>,
    ) {
        match op.kind {
            OP_COPY => self.fail(
                position,
                format_args!("copies input token {} of {}", op.index, self.trees.len()),
            ),
            OP_IDENT => made.push(self.ident(op, position).into()),
            OP_PUNCT => made.push(self.punct(op, position).into()),
            OP_STRING => {
                let mut literal = Literal::string(self.str(op, position));
                literal.set_span(self.span(op.span, position));
                made.push(literal.into());
            }
            OP_PARSE => made.extend(self.parse(op, position)),
            OP_OPEN => open.push(OpenGroup {
                start: made.len(),
                delimiter: self.delimiter(op.delimiter, position),
                span: self.span(op.span, position),
            }),
            OP_CLOSE => {
                let Some(group) = open.pop() else {
                    self.fail(
                        position,
                        format_args!("a group is closed that was never opened"),
                    )
                };
                let contents: TokenStream = made.drain(group.start..).collect();
                let mut rebuilt = Group::new(group.delimiter, contents);
                rebuilt.set_span(group.span);
                made.push(rebuilt.into());
            }
            kind => self.fail(position, format_args!("unknown op kind {kind}")),
        }
    }

    fn ident(&self, op: &RawOp, position: usize) -> Ident {
        let text = self.str(op, position);
        let span = self.span(op.span, position);
        match op.raw {
            0 => Ident::new(text, span),
            1 => Ident::new_raw(text, span),
            raw => self.fail(position, format_args!("raw flag {raw}")),
        }
    }

    fn punct(&self, op: &RawOp, position: usize) -> Punct {
        let Some(ch) = char::from_u32(op.ch) else {
            self.fail(
                position,
                format_args!("punct {:#x} is not a character", op.ch),
            )
        };
        let spacing = match op.spacing {
            SPACING_ALONE => Spacing::Alone,
            SPACING_JOINT => Spacing::Joint,
            spacing => self.fail(position, format_args!("spacing {spacing}")),
        };
        let mut punct = Punct::new(ch, spacing);
        punct.set_span(self.span(op.span, position));
        punct
    }

    fn parse(&self, op: &RawOp, position: usize) -> TokenStream {
        let text = self.str(op, position);
        match text.parse::<TokenStream>() {
            Ok(stream) => stream,
            Err(error) => self.fail(
                position,
                format_args!("source text {text:?} does not lex: {error}"),
            ),
        }
    }

    fn delimiter(&self, delimiter: u8, position: usize) -> Delimiter {
        match delimiter {
            DELIMITER_PARENTHESIS => Delimiter::Parenthesis,
            DELIMITER_BRACE => Delimiter::Brace,
            DELIMITER_BRACKET => Delimiter::Bracket,
            DELIMITER_NONE => Delimiter::None,
            other => self.fail(position, format_args!("delimiter {other}")),
        }
    }

    // The span of an id, as `span_id` numbers them.
    fn span(&self, id: u32, position: usize) -> Span {
        if id == CALL_SITE {
            return Span::call_site();
        }
        // The inverse of `first_span_id` plus a part.
        let index = ((u64::from(id) - 1) / SPANS_PER_TOKEN) as usize;
        let part = (u64::from(id) - 1) % SPANS_PER_TOKEN;
        match (self.trees.get(index), part) {
            (Some(tree), PART_WHOLE) => tree.span(),
            (Some(TokenTree::Group(group)), PART_OPEN) => group.span_open(),
            (Some(TokenTree::Group(group)), PART_CLOSE) => group.span_close(),
            _ => self.fail(
                position,
                format_args!(
                    "span id {id} names no span of the {} input tokens",
                    self.trees.len()
                ),
            ),
        }
    }

    fn str(&self, op: &RawOp, position: usize) -> &'a str {
        let start = op.text_off as usize;
        let Some(bytes) = start
            .checked_add(op.text_len as usize)
            .and_then(|end| self.text.get(start..end))
        else {
            self.fail(
                position,
                format_args!(
                    "text {start}+{} lies outside the {} bytes of output text",
                    op.text_len,
                    self.text.len()
                ),
            )
        };
        match std::str::from_utf8(bytes) {
            Ok(text) => text,
            Err(error) => self.fail(
                position,
                format_args!("text at {start} is not UTF-8: {error}"),
            ),
        }
    }

    fn fail(&self, position: usize, what: std::fmt::Arguments<'_>) -> ! {
        internal_error(format_args!("output op {position}: {what}"))
    }
}
