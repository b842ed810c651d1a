// A malformed argument on a malformed item: the argument's error alone, at
// the literal; the item is never parsed, so nothing is said about it.
use tovrel_macros::corresponds;

#[corresponds(42)]
struct S;
