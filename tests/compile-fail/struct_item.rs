// The attribute belongs on functions only.
use tovrel_macros::corresponds;

#[corresponds(name)]
pub struct S;
