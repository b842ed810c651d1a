//! A test-only attribute that records what another attribute produced.
//!
//! Placed after `#[corresponds(..)]`, `#[probe(NAME)]` receives the item as
//! `corresponds` re-emitted it, hands the item back unchanged and adds
//! `pub const NAME: &str = "...";` holding a description of every token
//! tree of the item, one per line, groups' contents indented by two spaces:
//!
//! ```text
//! punct # alone site
//! group bracket site open site close site
//!   ident doc site
//! ident fn 7:5-7:7
//! ```
//!
//! - `punct C alone|joint`, `ident TEXT` (a raw identifier with its `r#`),
//!   `literal WRITTEN-FORM`, `group parenthesis|brace|bracket|none`;
//! - then the token's span; a group also shows the spans of its opening and
//!   closing delimiters after `open` and `close`.
//!
//! A span is written as `LINE:COLUMN-LINE:COLUMN` of its start and end (both
//! 1-based, from `Span::start()` and `Span::end()`), or as `site` when it is
//! the call site of the `corresponds` expansion. The compiler locates that
//! call site at the whole `#[corresponds(..)]` attribute, which is no longer
//! part of the item, so no token of the item can cover that source: a span
//! is `site` exactly when its source text starts with `#[corresponds`.

use proc_macro::{
    token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};

#[proc_macro_attribute]
pub fn probe(attr: TokenStream, item: TokenStream) -> TokenStream {
    let mut args = attr.into_iter();
    let name = match (args.next(), args.next()) {
        (Some(TokenTree::Ident(name)), None) => name,
        _ => return compile_error("expected `#[probe(NAME)]` with NAME an identifier"),
    };
    let description = describe(item.clone());
    let mut output = item;
    output.extend(constant(name, &description));
    output
}

fn describe(stream: TokenStream) -> String {
    let mut text = String::new();
    let mut stack: Vec<token_stream::IntoIter> = vec![stream.into_iter()];
    while let Some(trees) = stack.last_mut() {
        let Some(tree) = trees.next() else {
            stack.pop();
            continue;
        };
        let depth = stack.len() - 1;
        text.extend(std::iter::repeat_n("  ", depth));
        match &tree {
            TokenTree::Group(group) => {
                text.push_str(&format!(
                    "group {} {} open {} close {}\n",
                    delimiter_name(group.delimiter()),
                    span(group.span()),
                    span(group.span_open()),
                    span(group.span_close())
                ));
                stack.push(group.stream().into_iter());
            }
            TokenTree::Ident(ident) => {
                text.push_str(&format!("ident {ident} {}\n", span(ident.span())));
            }
            TokenTree::Punct(punct) => {
                let spacing = match punct.spacing() {
                    Spacing::Alone => "alone",
                    Spacing::Joint => "joint",
                };
                text.push_str(&format!(
                    "punct {} {spacing} {}\n",
                    punct.as_char(),
                    span(punct.span())
                ));
            }
            TokenTree::Literal(literal) => {
                text.push_str(&format!("literal {literal} {}\n", span(literal.span())));
            }
        }
    }
    text
}

fn delimiter_name(delimiter: Delimiter) -> &'static str {
    match delimiter {
        Delimiter::Parenthesis => "parenthesis",
        Delimiter::Brace => "brace",
        Delimiter::Bracket => "bracket",
        Delimiter::None => "none",
    }
}

fn span(span: Span) -> String {
    if span
        .source_text()
        .is_some_and(|text| text.starts_with("#[corresponds"))
    {
        return "site".to_string();
    }
    let (start, end) = (span.start(), span.end());
    format!(
        "{}:{}-{}:{}",
        start.line(),
        start.column(),
        end.line(),
        end.column()
    )
}

// `pub const NAME: &str = "description";`
fn constant(name: Ident, description: &str) -> TokenStream {
    let site = Span::call_site();
    let trees: Vec<TokenTree> = vec![
        Ident::new("pub", site).into(),
        Ident::new("const", site).into(),
        name.into(),
        Punct::new(':', Spacing::Alone).into(),
        Punct::new('&', Spacing::Alone).into(),
        Ident::new("str", site).into(),
        Punct::new('=', Spacing::Alone).into(),
        Literal::string(description).into(),
        Punct::new(';', Spacing::Alone).into(),
    ];
    trees.into_iter().collect()
}

fn compile_error(message: &str) -> TokenStream {
    let body = TokenStream::from(TokenTree::Literal(Literal::string(message)));
    let trees: Vec<TokenTree> = vec![
        Ident::new("compile_error", Span::call_site()).into(),
        Punct::new('!', Spacing::Alone).into(),
        Group::new(Delimiter::Brace, body).into(),
    ];
    trees.into_iter().collect()
}
