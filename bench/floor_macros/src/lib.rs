//! Reference attributes for the expansion benchmark.
//!
//! - `identity` hands the item back as it came: the compiler's own cost of
//!   calling an attribute macro.
//! - `rebuild` takes the item apart into its token trees and builds the
//!   stream again, every group made anew around its rebuilt contents and
//!   given its original span. That is the least work a macro does that
//!   re-emits a function token by token.
//! - `rebuild_documented(NAME)` does what `rebuild` does and puts in front
//!   the three documentation attributes that `corresponds` adds, made the way
//!   it makes them: the least work of any macro with that output.
//!
//! `identity` and `rebuild` ignore their argument.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

#[proc_macro_attribute]
pub fn identity(_attr: TokenStream, item: TokenStream) -> TokenStream {
    item
}

#[proc_macro_attribute]
pub fn rebuild(_attr: TokenStream, item: TokenStream) -> TokenStream {
    rebuild_stream(item)
}

#[proc_macro_attribute]
pub fn rebuild_documented(attr: TokenStream, item: TokenStream) -> TokenStream {
    let name = match attr.into_iter().next() {
        Some(TokenTree::Ident(ident)) => ident.to_string(),
        _ => panic!("rebuild_documented takes a name"),
    };
    let line = format!(
        "This corresponds to [`{name}`](https://manual.tovrel.dev/docs/manmaster/man3/{name}.html)."
    );
    let empty: TokenStream = "\"\"".parse().expect("an empty string literal");
    let mut out: Vec<TokenTree> = Vec::new();
    push_attribute(&mut out, name_value("doc", empty));
    push_attribute(&mut out, name_value("doc", string(&line)));
    let alias = TokenTree::Group(group(
        Delimiter::Parenthesis,
        name_value("alias", string(&name)),
    ));
    push_attribute(&mut out, [ident("doc"), alias].into_iter().collect());
    let mut stream: TokenStream = out.into_iter().collect();
    stream.extend(rebuild_stream(item));
    stream
}

fn ident(text: &str) -> TokenTree {
    TokenTree::Ident(Ident::new(text, Span::call_site()))
}

fn punct(ch: char) -> TokenTree {
    TokenTree::Punct(Punct::new(ch, Spacing::Alone))
}

fn string(text: &str) -> TokenStream {
    TokenTree::Literal(Literal::string(text)).into()
}

fn group(delimiter: Delimiter, contents: TokenStream) -> Group {
    let mut group = Group::new(delimiter, contents);
    group.set_span(Span::call_site());
    group
}

// `key = value`
fn name_value(key: &str, value: TokenStream) -> TokenStream {
    let mut stream: TokenStream = [ident(key), punct('=')].into_iter().collect();
    stream.extend(value);
    stream
}

// `#[contents]`
fn push_attribute(out: &mut Vec<TokenTree>, contents: TokenStream) {
    out.push(punct('#'));
    out.push(TokenTree::Group(group(Delimiter::Bracket, contents)));
}

fn rebuild_stream(stream: TokenStream) -> TokenStream {
    let mut trees = Vec::new();
    for tree in stream {
        trees.push(match tree {
            TokenTree::Group(group) => {
                let mut made = Group::new(group.delimiter(), rebuild_stream(group.stream()));
                made.set_span(group.span());
                TokenTree::Group(made)
            }
            leaf => leaf,
        });
    }
    trees.into_iter().collect()
}
