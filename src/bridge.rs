// One expansion across the C boundary: the two input streams are flattened
// into the token table of cpp/include/tovrel/abi.h, the C++ core computes the
// result as a list of output ops, and those are rebuilt into a TokenStream.
//
// Both directions walk the trees with an explicit stack: an item can nest
// groups far deeper than the thread's stack would allow recursion to go.

use std::ffi::{c_char, CStr};
use std::fmt::Write as _;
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

    let input = RawInput {
        tokens: table.tokens.as_ptr(),
        token_count: to_u32(table.tokens.len(), "tokens"),
        arg_count: to_u32(arg_count, "tokens"),
        text: table.text.as_ptr().cast(),
        text_len: to_u32(table.text.len(), "bytes of token text"),
        span_count: to_u32(table.spans.len(), "spans"),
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

fn to_u32(n: usize, what: &str) -> u32 {
    u32::try_from(n).unwrap_or_else(|_| {
        panic!(
            "tovrel_macros: the input is too large: more than {} {what}",
            u32::MAX
        )
    })
}

// ---- Input: both streams in one pre-order table. ----

struct Table {
    tokens: Vec<RawToken>,
    // The original tree of every table entry, for verbatim copies.
    trees: Vec<TokenTree>,
    // Span ids index this; id 0 is the call site.
    spans: Vec<Span>,
    // Identifier texts (without `r#`) and literals' written forms.
    text: String,
}

const NO_GROUP: usize = usize::MAX;

impl Table {
    fn new() -> Table {
        let mut spans = Vec::with_capacity(512);
        spans.push(Span::call_site());
        debug_assert_eq!(spans.len() - 1, CALL_SITE as usize);
        Table {
            tokens: Vec::with_capacity(256),
            trees: Vec::with_capacity(256),
            spans,
            text: String::with_capacity(2048),
        }
    }

    fn push_stream(&mut self, stream: TokenStream) {
        // Each level holds the iterator of an enclosing group's contents and
        // that group's table index; `group` is the one being read now.
        let mut stack: Vec<(token_stream::IntoIter, usize)> = Vec::new();
        let mut trees = stream.into_iter();
        let mut group = NO_GROUP;
        loop {
            match trees.next() {
                Some(tree) => {
                    let index = self.tokens.len();
                    if let Some(contents) = self.push_tree(tree) {
                        stack.push((mem::replace(&mut trees, contents.into_iter()), group));
                        group = index;
                    }
                }
                None => {
                    if group != NO_GROUP {
                        let len = self.tokens.len() - group - 1;
                        self.tokens[group].len = to_u32(len, "tokens");
                    }
                    match stack.pop() {
                        Some((outer, outer_group)) => {
                            trees = outer;
                            group = outer_group;
                        }
                        None => break,
                    }
                }
            }
        }
    }

    // Appends one entry; for a group, returns its contents to be walked next.
    fn push_tree(&mut self, tree: TokenTree) -> Option<TokenStream> {
        let mut token = RawToken {
            kind: 0,
            delimiter: 0,
            spacing: 0,
            raw: 0,
            ch: 0,
            span: self.push_span(tree.span()),
            span_open: 0,
            span_close: 0,
            len: 0,
            text_off: 0,
            text_len: 0,
        };
        let contents = match &tree {
            TokenTree::Group(group) => {
                token.kind = TOKEN_GROUP;
                token.delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => DELIMITER_PARENTHESIS,
                    Delimiter::Brace => DELIMITER_BRACE,
                    Delimiter::Bracket => DELIMITER_BRACKET,
                    Delimiter::None => DELIMITER_NONE,
                };
                token.span_open = self.push_span(group.span_open());
                token.span_close = self.push_span(group.span_close());
                Some(group.stream())
            }
            TokenTree::Ident(ident) => {
                token.kind = TOKEN_IDENT;
                let start = self.text.len();
                let _ = write!(self.text, "{ident}");
                // Only a raw identifier displays with this prefix.
                let prefix = if self.text[start..].starts_with("r#") {
                    2
                } else {
                    0
                };
                token.raw = u8::from(prefix == 2);
                self.set_text(&mut token, start + prefix);
                None
            }
            TokenTree::Punct(punct) => {
                token.kind = TOKEN_PUNCT;
                token.ch = u32::from(punct.as_char());
                token.spacing = match punct.spacing() {
                    Spacing::Alone => SPACING_ALONE,
                    Spacing::Joint => SPACING_JOINT,
                };
                None
            }
            TokenTree::Literal(literal) => {
                token.kind = TOKEN_LITERAL;
                let start = self.text.len();
                let _ = write!(self.text, "{literal}");
                self.set_text(&mut token, start);
                None
            }
        };
        self.tokens.push(token);
        self.trees.push(tree);
        contents
    }

    fn push_span(&mut self, span: Span) -> u32 {
        let id = to_u32(self.spans.len(), "spans");
        self.spans.push(span);
        id
    }

    fn set_text(&self, token: &mut RawToken, start: usize) {
        token.text_off = to_u32(start, "bytes of token text");
        token.text_len = to_u32(self.text.len() - start, "bytes of token text");
    }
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
    table: &'a Table,
    text: &'a [u8],
    // Where the op being read stands in the list, for messages.
    position: usize,
}

// A group opened by an op whose contents are still being collected.
struct OpenGroup {
    outer: Vec<TokenTree>,
    delimiter: Delimiter,
    span: Span,
}

impl<'a> Rebuild<'a> {
    fn new(table: &'a Table, text: &'a [u8]) -> Rebuild<'a> {
        Rebuild {
            table,
            text,
            position: 0,
        }
    }

    fn run(mut self, ops: &[RawOp]) -> TokenStream {
        let mut open: Vec<OpenGroup> = Vec::new();
        let mut trees: Vec<TokenTree> = Vec::with_capacity(ops.len());
        for (position, op) in ops.iter().enumerate() {
            self.position = position;
            match op.kind {
                OP_COPY => trees.push(self.copy(op.index)),
                OP_IDENT => trees.push(self.ident(op).into()),
                OP_PUNCT => trees.push(self.punct(op).into()),
                OP_STRING => {
                    let mut literal = Literal::string(self.str(op));
                    literal.set_span(self.span(op.span));
                    trees.push(literal.into());
                }
                OP_PARSE => trees.extend(self.parse(op)),
                OP_OPEN => open.push(OpenGroup {
                    outer: mem::take(&mut trees),
                    delimiter: self.delimiter(op.delimiter),
                    span: self.span(op.span),
                }),
                OP_CLOSE => {
                    let Some(group) = open.pop() else {
                        self.fail(format_args!("a group is closed that was never opened"))
                    };
                    let contents = mem::replace(&mut trees, group.outer);
                    let mut made = Group::new(group.delimiter, contents.into_iter().collect());
                    made.set_span(group.span);
                    trees.push(made.into());
                }
                kind => self.fail(format_args!("unknown op kind {kind}")),
            }
        }
        if !open.is_empty() {
            self.position = ops.len();
            self.fail(format_args!(
                "{} groups are still open at the end",
                open.len()
            ));
        }
        trees.into_iter().collect()
    }

    fn copy(&self, index: u32) -> TokenTree {
        match self.table.trees.get(index as usize) {
            Some(tree) => tree.clone(),
            None => self.fail(format_args!(
                "copies input token {index} of {}",
                self.table.trees.len()
            )),
        }
    }

    fn ident(&self, op: &RawOp) -> Ident {
        let text = self.str(op);
        let span = self.span(op.span);
        match op.raw {
            0 => Ident::new(text, span),
            1 => Ident::new_raw(text, span),
            raw => self.fail(format_args!("raw flag {raw}")),
        }
    }

    fn punct(&self, op: &RawOp) -> Punct {
        let Some(ch) = char::from_u32(op.ch) else {
            self.fail(format_args!("punct {:#x} is not a character", op.ch))
        };
        let spacing = match op.spacing {
            SPACING_ALONE => Spacing::Alone,
            SPACING_JOINT => Spacing::Joint,
            spacing => self.fail(format_args!("spacing {spacing}")),
        };
        let mut punct = Punct::new(ch, spacing);
        punct.set_span(self.span(op.span));
        punct
    }

    fn parse(&self, op: &RawOp) -> TokenStream {
        let text = self.str(op);
        match text.parse::<TokenStream>() {
            Ok(stream) => stream,
            Err(error) => self.fail(format_args!("source text {text:?} does not lex: {error}")),
        }
    }

    fn delimiter(&self, delimiter: u8) -> Delimiter {
        match delimiter {
            DELIMITER_PARENTHESIS => Delimiter::Parenthesis,
            DELIMITER_BRACE => Delimiter::Brace,
            DELIMITER_BRACKET => Delimiter::Bracket,
            DELIMITER_NONE => Delimiter::None,
            other => self.fail(format_args!("delimiter {other}")),
        }
    }

    fn span(&self, id: u32) -> Span {
        match self.table.spans.get(id as usize) {
            Some(span) => *span,
            None => self.fail(format_args!(
                "span id {id} is out of range ({} spans)",
                self.table.spans.len()
            )),
        }
    }

    fn str(&self, op: &RawOp) -> &'a str {
        let start = op.text_off as usize;
        let Some(bytes) = start
            .checked_add(op.text_len as usize)
            .and_then(|end| self.text.get(start..end))
        else {
            self.fail(format_args!(
                "text {start}+{} lies outside the {} bytes of output text",
                op.text_len,
                self.text.len()
            ))
        };
        match std::str::from_utf8(bytes) {
            Ok(text) => text,
            Err(error) => self.fail(format_args!("text at {start} is not UTF-8: {error}")),
        }
    }

    fn fail(&self, what: std::fmt::Arguments<'_>) -> ! {
        internal_error(format_args!("output op {}: {what}", self.position))
    }
}
