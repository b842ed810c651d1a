// Functions of the forms the attribute takes, expanded by the real compiler
// and called: if an expansion dropped or garbled a part, this file would not
// compile or the calls would give other results.

use tovrel_macros::corresponds;

/// Adds one.
///
/// Its own documentation comes first, other attributes keep their places.
#[inline]
#[corresponds(TV_add_one)]
#[must_use]
/// A documentation comment after the attribute.
pub fn add_one(x: u32) -> u32 {
    x + 1
}

#[corresponds(TV_first)]
pub fn first(values: &[i64], fallback: i64) -> i64 {
    #![allow(clippy::get_first)]
    #![allow(unused_variables)]
    let unused = 0;
    values.get(0).copied().unwrap_or(fallback)
}

#[corresponds(TV_private)]
fn private_double(x: i32) -> i32 {
    x * 2
}

#[corresponds(TV_nothing)]
pub fn nothing() {}

#[corresponds(TV_crate_only)]
pub(crate) fn crate_only() -> &'static str {
    "crate"
}

mod nested {
    use tovrel_macros::corresponds;

    #[corresponds(TV_super_only)]
    pub(super) fn super_only() -> u8 {
        7
    }

    #[corresponds(TV_in_path)]
    pub(in crate::nested) fn in_path() -> u8 {
        8
    }

    pub fn call_in_path() -> u8 {
        in_path()
    }
}

#[corresponds(TV_const_square)]
pub const fn const_square(x: u64) -> u64 {
    x * x
}

const SQUARED: u64 = const_square(12);

#[corresponds(TV_read_raw)]
/// # Safety
/// `ptr` must point at a readable byte.
pub unsafe fn read_raw(ptr: *const u8) -> u8 {
    *ptr
}

#[corresponds(TV_callback)]
pub extern "C" fn callback(x: i32) -> i32 {
    -x
}

#[corresponds(r#match)]
pub fn matches(a: &str, b: &str) -> bool {
    a == b
}

#[corresponds(r#fn)]
pub fn raw_fn_name() -> u8 {
    1
}

pub struct Counter {
    count: u32,
}

impl Counter {
    /// Makes a counter at zero.
    #[corresponds(TV_counter_new)]
    pub fn zero() -> Counter {
        Counter { count: 0 }
    }

    #[corresponds(TV_counter_bump)]
    pub fn bump(&mut self, by: u32) -> &mut Self {
        self.count += by;
        self
    }

    #[corresponds(TV_counter_get)]
    fn get(&self) -> u32 {
        self.count
    }
}

#[test]
fn annotated_functions_compile_and_run() {
    assert_eq!(add_one(41), 42);
    assert_eq!(first(&[5, 6], -1), 5);
    assert_eq!(first(&[], -1), -1);
    assert_eq!(private_double(21), 42);
    nothing();
    assert_eq!(crate_only(), "crate");
    assert_eq!(nested::super_only(), 7);
    assert_eq!(nested::call_in_path(), 8);
    assert_eq!(SQUARED, 144);
    let byte = 9u8;
    // SAFETY: points at a live byte.
    assert_eq!(unsafe { read_raw(&byte) }, 9);
    assert_eq!(callback(3), -3);
    assert!(matches("a", "a"));
    assert_eq!(raw_fn_name(), 1);
}

#[test]
fn annotated_methods_compile_and_run() {
    let mut counter = Counter::zero();
    counter.bump(2).bump(3);
    assert_eq!(counter.get(), 5);
}
