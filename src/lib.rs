//! The `corresponds` attribute for Rust functions that wrap a function of a
//! foreign C library.
//!
//! `#[corresponds(NAME)]` on a function re-emits the function unchanged, with
//! three documentation attributes added after its own attributes: an empty
//! documentation line, the sentence "This corresponds to [`NAME`](URL)."
//! linking to NAME's page in section 3 of the library's online manual, and
//! `#[doc(alias = "NAME")]`, so that a search of the documentation for the
//! foreign name finds the wrapper.
//!
//! ```
//! use tovrel_macros::corresponds;
//!
//! /// Frees a widget.
//! #[corresponds(TV_widget_free)]
//! pub fn free_widget(widget: Vec<u8>) {
//!     drop(widget);
//! }
//! # free_widget(Vec::new());
//! ```
//!
//! An argument that is not exactly one identifier, or an item that is not a
//! function with a body, is reported as a compile error in place of the item.

mod bridge;

use proc_macro::TokenStream;

// The macro carries no documentation of its own: the crate's page above says
// what it does.
#[proc_macro_attribute]
pub fn corresponds(attr: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(attr, item)
}
