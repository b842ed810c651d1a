// Items other than a function with a body. Only items that the compiler's
// own parser accepts reach the attribute: `pub(crate::a) fn`, `async const
// fn`, `pub(in a b) fn` and `#[a b] fn` are refused by the compiler first,
// and an attribute always receives exactly one item, so there is no way to
// hand it a function followed by more tokens.
use tovrel_macros::corresponds;

// `const` is taken as the qualifier; the name stands where `fn` must.
#[corresponds(TV_const)]
const N: usize = 1;

// A foreign block: `extern` and the ABI string are taken, then the brace.
#[corresponds(TV_block)]
extern "C" {}

#[corresponds(TV_no_body)]
fn no_body();

#[corresponds(TV_no_body_returns)]
fn no_body_returns() -> usize;

#[corresponds(TV_safe)]
safe fn safe_fn() {}

#[corresponds(TV_default)]
default fn default_fn() {}

pub struct S;

#[corresponds(TV_unsafe_impl)]
unsafe impl Send for S {}

#[corresponds(TV_extern_crate)]
extern crate alloc;

#[corresponds(TV_static)]
static X: usize = 0;

#[corresponds(TV_unsafe_trait)]
unsafe trait T {}
