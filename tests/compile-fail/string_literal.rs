// NAME is an identifier, not a string.
use tovrel_macros::corresponds;

#[corresponds("name")]
pub fn wrapper() {}
