// Arguments that are not exactly one identifier, each refused at its own
// position: a leftover at the first token after the identifier (the comma,
// the first colon of `::`), a refused word at the word, a delimited group
// at its opening parenthesis.
use tovrel_macros::corresponds;

#[corresponds(a, b)]
pub fn two_names() {}

#[corresponds(self)]
pub fn keyword() {}

#[corresponds((name))]
pub fn parenthesised() {}

#[corresponds(a::b)]
pub fn path() {}

#[corresponds(TV_name extra)]
pub fn two_words() {}

#[corresponds(fn name)]
pub fn keyword_first() {}
