// Functions of every signature form that the stable compiler accepts with a
// body, expanded by the real compiler and called: a piece that the expansion
// dropped or garbled would fail to compile or give another result. (Generic
// parameter defaults and C-variadic definitions are refused or unstable on
// functions, so they are not here.) `#[rustfmt::skip]` keeps forms that the
// formatter would rewrite: `extern fn`, a raw ABI string, empty bounds, a
// trailing comma.

use std::fmt::Debug;
use std::future::Future;
use std::pin::Pin;
use std::rc::Rc;

use tovrel_macros::corresponds;

// ---- Qualifiers and ABIs ----

#[corresponds(TV_qualified)]
pub(crate) const unsafe extern "C" fn qualified(x: u8) -> u8 {
    x.wrapping_add(1)
}

#[allow(missing_abi)]
#[rustfmt::skip]
#[corresponds(TV_bare_extern)]
pub extern fn bare_extern(x: i32) -> i32 {
    x * 2
}

#[rustfmt::skip]
#[corresponds(TV_raw_abi)]
pub extern r"C" fn raw_abi(x: i32) -> i32 {
    x * 3
}

#[corresponds(TV_unsafe_system)]
unsafe extern "system" fn unsafe_system(x: *const u8) -> u8 {
    *x
}

#[corresponds(TV_async_unsafe)]
pub async unsafe fn async_unsafe(x: *const u8) -> u8 {
    *x
}

// ---- Generics ----

#[corresponds(TV_largest)]
pub fn largest<T: PartialOrd + Copy>(items: &[T]) -> Option<T> {
    let mut best = *items.first()?;
    for &item in items {
        if item > best {
            best = item;
        }
    }
    Some(best)
}

#[corresponds(TV_sum_array)]
pub fn sum_array<const N: usize>(values: [u32; N]) -> u32 {
    values.iter().sum()
}

#[corresponds(TV_describe)]
pub fn describe<T, U>(t: T, u: U) -> String
where
    T: Debug,
    U: Into<String> + Clone,
{
    format!("{t:?} {}", u.into())
}

#[corresponds(TV_longest)]
pub fn longest<'a, 'b: 'a, T: ?Sized + AsRef<str> + 'b>(a: &'a str, b: &'b T) -> &'a str {
    if a.len() >= b.as_ref().len() {
        a
    } else {
        b.as_ref()
    }
}

#[corresponds(TV_apply)]
pub fn apply<F>(f: F) -> usize
where
    F: for<'x> Fn(&'x str) -> usize,
    for<'y> &'y F: Copy,
{
    f("four")
}

#[rustfmt::skip]
#[corresponds(TV_no_bounds)]
pub fn no_bounds<T:, 'a:>(x: &'a T) -> &'a T
where
{
    x
}

#[corresponds(TV_first_item)]
pub fn first_item<I: Iterator>(mut iter: I) -> Option<<I as Iterator>::Item>
where
    I::Item: Copy,
{
    iter.next()
}

#[corresponds(TV_parse_or)]
pub fn parse_or<T: std::str::FromStr<Err = E>, E>(text: &str, fallback: T) -> T {
    text.parse::<T>().unwrap_or(fallback)
}

// ---- Names ----

#[corresponds(r#match)]
pub fn r#match(a: &str, b: &str) -> bool {
    a == b
}

#[corresponds(TV_unicode)]
pub fn größe(x: u8) -> u8 {
    x
}

// ---- Types ----

#[corresponds(TV_evens)]
pub fn evens(limit: u32) -> impl Iterator<Item = u32> + Clone {
    (0..limit).filter(|n| n % 2 == 0)
}

#[corresponds(TV_total)]
pub fn total(values: impl IntoIterator<Item = u32>) -> u32 {
    values.into_iter().sum()
}

#[corresponds(TV_prefix)]
pub fn prefix<'a>(text: &'a str, n: usize) -> impl Iterator<Item = char> + use<'a> {
    text.chars().take(n)
}

#[corresponds(TV_call_dyn)]
pub fn call_dyn(
    f: &dyn Fn(u8) -> u8,
    boxed: Box<dyn Debug + Send + 'static>,
    x: u8,
) -> (u8, String) {
    (f(x), format!("{boxed:?}"))
}

#[corresponds(TV_twice)]
pub fn twice(
    f: fn(i32) -> i32,
    g: unsafe extern "C" fn(i32) -> i32,
    h: for<'a> fn(&'a u8) -> &'a u8,
    x: i32,
) -> i32 {
    // SAFETY: `g` is a safe function behind an unsafe pointer type.
    f(f(x)) + unsafe { g(0) } + i32::from(*h(&1))
}

#[corresponds(TV_arrays)]
pub fn arrays(grid: [[u8; 2]; 2 * 1], flat: &[u8], raw: *const u8, raw_mut: *mut u8) -> usize {
    let _ = (raw, raw_mut);
    grid.len() * grid[0].len() + flat.len()
}

#[corresponds(TV_tuples)]
pub fn tuples(unit: (), one: (u8,), nested: (u8, (i16, char))) -> (i16, char) {
    let () = unit;
    (
        i16::from(one.0) + nested.1 .0 + i16::from(nested.0),
        nested.1 .1,
    )
}

macro_rules! byte {
    () => {
        u8
    };
}

#[corresponds(TV_macro_type)]
pub fn macro_type(x: byte!()) -> byte![] {
    x
}

#[corresponds(TV_never)]
pub fn never(message: &str) -> ! {
    panic!("{message}")
}

// ---- Parameters and patterns ----

pub struct Point {
    pub x: i32,
    pub y: i32,
}

pub struct Pair(pub u8, pub u8);

#[corresponds(TV_patterns)]
pub fn patterns(
    (a, b): (u8, u8),
    &c: &u8,
    Point { x, y: why }: Point,
    Pair(d, _): Pair,
    [first, .., last]: [u8; 3],
    mut counter: u8,
    ref borrowed: u8,
    &mut e: &mut u8,
    _: u8,
    #[allow(unused_variables)] unused: u8,
) -> i32 {
    counter += 1;
    i32::from(a + b + c + d + first + last + counter + *borrowed + e) + x + why
}

// ---- Receivers ----

#[derive(Clone)]
pub struct Meter(u32);

impl Meter {
    #[corresponds(TV_meter_read)]
    pub fn read(&self) -> u32 {
        self.0
    }

    #[corresponds(TV_meter_add)]
    pub fn add(&mut self, n: u32) {
        self.0 += n;
    }

    #[corresponds(TV_meter_boxed)]
    pub fn boxed(self: Box<Self>) -> u32 {
        self.0
    }

    #[corresponds(TV_meter_consume)]
    pub fn consume(mut self) -> u32 {
        self.0 += 1;
        self.0
    }

    #[corresponds(TV_meter_owned)]
    pub fn owned(self) -> u32 {
        self.0
    }

    #[corresponds(TV_meter_lifetime)]
    pub fn with_lifetime<'a>(&'a self, other: &'a u32) -> &'a u32 {
        if self.0 > *other {
            &self.0
        } else {
            other
        }
    }

    #[corresponds(TV_meter_mut_lifetime)]
    pub fn mut_lifetime<'a>(&'a mut self) -> &'a mut u32 {
        &mut self.0
    }

    #[rustfmt::skip]
    #[corresponds(TV_meter_typed)]
    pub fn typed(self: &Self, n: u32,) -> u32 {
        self.0 * n
    }

    #[corresponds(TV_meter_rc)]
    pub fn rc(self: Rc<Self>) -> u32 {
        self.0
    }

    #[corresponds(TV_meter_pinned)]
    pub fn pinned(self: Pin<&mut Self>) -> u32 {
        self.0
    }
}

pub trait Gauge {
    #[corresponds(TV_gauge_level)]
    fn level(&self) -> u32 {
        7
    }

    fn scale(&self) -> u32;
}

impl Gauge for Meter {
    #[corresponds(TV_meter_scale)]
    fn scale(&self) -> u32 {
        self.0 * 10
    }
}

extern "C" fn negate(x: i32) -> i32 {
    -x
}

fn add_one(x: i32) -> i32 {
    x + 1
}

fn same(x: &u8) -> &u8 {
    x
}

#[test]
fn qualifiers_and_abis() {
    // SAFETY: `qualified` only adds.
    const QUALIFIED: u8 = unsafe { qualified(255) };
    assert_eq!(QUALIFIED, 0);
    let byte = 7u8;
    assert_eq!(bare_extern(4), 8);
    assert_eq!(raw_abi(4), 12);
    let as_c: extern "C" fn(i32) -> i32 = raw_abi;
    assert_eq!(as_c(1), 3);
    // SAFETY: both read a live byte.
    assert_eq!(unsafe { unsafe_system(&byte) }, 7);
    // SAFETY: as above; the future holds no other borrow.
    let future = std::pin::pin!(unsafe { async_unsafe(&byte) });
    let mut cx = std::task::Context::from_waker(std::task::Waker::noop());
    assert_eq!(future.poll(&mut cx), std::task::Poll::Ready(7));
}

#[test]
fn generics() {
    assert_eq!(largest(&[3, 9, 2]), Some(9));
    assert_eq!(largest::<u8>(&[]), None);
    assert_eq!(sum_array([1, 2, 3, 4]), 10);
    assert_eq!(describe(5, "five"), "5 five");
    assert_eq!(longest("ab", "abc"), "abc");
    assert_eq!(longest("abcd", &String::from("abc")), "abcd");
    assert_eq!(apply(str::len), 4);
    assert_eq!(no_bounds(&3), &3);
    assert_eq!(first_item([4, 5].into_iter()), Some(4));
    assert_eq!(parse_or("12", 0u8), 12);
    assert_eq!(parse_or("x", 0u8), 0);
}

#[test]
fn names() {
    assert!(r#match("a", "a"));
    assert!(!r#match("a", "b"));
    assert_eq!(größe(3), 3);
}

#[test]
fn types() {
    assert_eq!(evens(7).collect::<Vec<_>>(), [0, 2, 4, 6]);
    assert_eq!(total(vec![1, 2, 3]), 6);
    assert_eq!(prefix("hello", 2).collect::<String>(), "he");
    assert_eq!(
        call_dyn(&|x| x * 2, Box::new('c'), 4),
        (8, "'c'".to_string())
    );
    assert_eq!(twice(add_one, negate, same, 1), 3 + 0 + 1);
    let mut slot = 0u8;
    assert_eq!(arrays([[1, 2], [3, 4]], &[5], &slot, &mut slot), 5);
    assert_eq!(tuples((), (1,), (2, (3, 'x'))), (6, 'x'));
    assert_eq!(macro_type(9), 9);
    let _: fn(&str) -> ! = never;
}

#[test]
fn parameter_patterns() {
    let mut e = 6;
    let result = patterns(
        (1, 2),
        &3,
        Point { x: 100, y: 200 },
        Pair(4, 0),
        [5, 0, 7],
        8,
        9,
        &mut e,
        0,
        0,
    );
    assert_eq!(result, 1 + 2 + 3 + 4 + 5 + 7 + 9 + 9 + 6 + 100 + 200);
}

#[test]
fn receivers() {
    let mut meter = Meter(2);
    assert_eq!(meter.read(), 2);
    meter.add(3);
    assert_eq!(meter.read(), 5);
    assert_eq!(*meter.with_lifetime(&9), 9);
    *meter.mut_lifetime() += 1;
    assert_eq!(meter.typed(2), 12);
    assert_eq!(Box::new(meter.clone()).boxed(), 6);
    assert_eq!(Rc::new(meter.clone()).rc(), 6);
    assert_eq!(Pin::new(&mut meter.clone()).pinned(), 6);
    assert_eq!(meter.level(), 7);
    assert_eq!(meter.scale(), 60);
    assert_eq!(meter.clone().consume(), 7);
    assert_eq!(meter.owned(), 6);
}
