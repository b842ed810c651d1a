// Written bare, the attribute has no argument.
use tovrel_macros::corresponds;

#[corresponds]
pub fn wrapper() {}
