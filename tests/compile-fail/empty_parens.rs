// Empty parentheses hand the macro the same empty argument as a bare
// attribute.
use tovrel_macros::corresponds;

#[corresponds()]
pub fn wrapper() {}
