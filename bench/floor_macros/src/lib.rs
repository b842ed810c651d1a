//! Reference attributes for the expansion benchmark. Both ignore their
//! argument.
//!
//! - `identity` hands the item back as it came: the compiler's own cost of
//!   calling an attribute macro.
//! - `rebuild` takes the item apart into its token trees and builds the
//!   stream again, every group made anew around its rebuilt contents and
//!   given its original span. That is the least work a macro does that
//!   re-emits a function token by token.

use proc_macro::{Group, TokenStream, TokenTree};

#[proc_macro_attribute]
pub fn identity(_attr: TokenStream, item: TokenStream) -> TokenStream {
    item
}

#[proc_macro_attribute]
pub fn rebuild(_attr: TokenStream, item: TokenStream) -> TokenStream {
    rebuild_stream(item)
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
