//! Syntax of the current stable language (edition 2024) that older crates
//! do not use, one construct or a few per function. Compiles with
//! `rustc --edition 2024 --crate-type lib current_syntax.rs`.
#![allow(dead_code, unused_variables, unused_mut, unused_unsafe, unused_labels)]
#![allow(private_interfaces, async_fn_in_trait, unused_comparisons)]

use core::ffi::{CStr, c_char, c_int};
use core::future::Future;
use core::marker::PhantomData;
use std::collections::HashMap;

pub fn let_else(v: Option<u8>) -> u8 {
    let Some(x) = v else {
        return 0;
    };
    #[allow(irrefutable_let_patterns)]
    let (a, b) = (x, 1) else { unreachable!() };
    a + b
}

pub fn let_chains(a: Option<u8>, b: Result<u8, ()>) -> u8 {
    if let Some(x) = a
        && let Ok(y) = b
        && x > y
    {
        x - y
    } else if let Some(x) = a && x == 0 {
        1
    } else {
        while let Some(z) = a && z > 3 {
            break;
        }
        2
    }
}

pub fn raw_borrows() -> usize {
    let mut value = [1u8, 2, 3];
    let p = &raw const value;
    let q = &raw mut value;
    let r = &raw const value[1];
    unsafe { (*q)[0] = 7 };
    p as usize + r as usize
}

#[repr(C, packed)]
pub struct Packed {
    a: u8,
    b: u32,
}

pub fn raw_field(p: &Packed) -> u32 {
    let field = &raw const p.b;
    unsafe { field.read_unaligned() }
}

pub async fn async_closures() -> u8 {
    let add = async |x: u8| x + 1;
    let owned = String::from("x");
    let moved = async move || owned.len() as u8;
    let nested = async || {
        let inner = async |y| y;
        inner(2u8).await
    };
    add(1).await + moved().await + nested().await
}

pub fn captures<'a, T: Clone>(x: &'a T) -> impl Iterator<Item = T> + use<'a, T> {
    core::iter::once(x.clone())
}

pub fn captures_nothing(x: &u8) -> impl Sized + use<> {
    *x
}

pub trait Shapes {
    fn corners(&self) -> impl Iterator<Item = u8> + '_;
    async fn area(&self) -> u32;
    fn describe(&self) -> impl core::fmt::Display {
        "shape"
    }
}

unsafe extern "C" {
    pub safe fn abs(x: c_int) -> c_int;
    pub unsafe fn strlen(p: *const c_char) -> usize;
    pub safe static errno_placeholder: c_int;
    unsafe static mut environ_placeholder: *mut *mut c_char;
}

pub fn safe_foreign_call() -> c_int {
    abs(-3) + errno_placeholder
}

pub fn c_strings() -> usize {
    let a: &CStr = c"hello";
    let b = cr"raw \n";
    let c = cr#"with "quotes""#;
    unsafe { strlen(a.as_ptr()) + b.to_bytes().len() + c.count_bytes() }
}

pub fn inline_const<T>() -> [Option<Vec<T>>; 4] {
    const N: usize = const { 2 + 2 };
    let size = const { core::mem::size_of::<u64>() };
    let _ = const {
        assert!(N == 4);
    };
    [const { None }; N]
}

pub fn labeled_blocks(x: u8) -> u8 {
    'done: {
        if x == 0 {
            break 'done 1;
        }
        'outer: for i in 0..x {
            'inner: loop {
                if i == 2 {
                    continue 'outer;
                }
                break 'inner;
            }
        }
        x
    }
}

pub fn raw_lifetimes<'r#a>(x: &'r#a u8) -> &'r#a u8 {
    x
}

pub fn reserved_words_as_names() -> u8 {
    let r#gen = 1;
    let r#try = 2;
    let r#async = 3;
    r#gen + r#try + r#async
}

pub fn range_patterns(x: u32) -> u8 {
    match x {
        0..10 => 1,
        10..=19 => 2,
        20.. => 3,
    }
}

pub fn associated_type_bounds(it: impl Iterator<Item: Copy + Into<u64>>) -> u64 {
    it.map(Into::into).sum()
}

#[unsafe(no_mangle)]
pub extern "C-unwind" fn unsafe_attribute(x: u8) -> u8 {
    x
}

#[expect(unused_variables)]
pub fn expect_lint() {
    let unused = 1;
}

#[diagnostic::on_unimplemented(message = "not a widget")]
pub trait Widget {}

pub const fn const_mut(x: &mut u8) {
    *x += 1;
}

pub fn tuple_index() -> u8 {
    let t = ((1u8, 2u8), 3u8);
    t.0.1 + t.1 + t.0.0
}

pub fn closures_and_pointers() -> u8 {
    let f: for<'a> fn(&'a u8) -> &'a u8 = |x| x;
    let g: Box<dyn for<'a> Fn(&'a u8) -> u8 + Send> = Box::new(|x| *x);
    let h = move |a: u8, b| -> u8 { a + b };
    let k = || || 5u8;
    *f(&1) + g(&2) + h(1, 2) + k()()
}

pub fn turbofish_and_const_args() -> usize {
    fn sized<const N: usize>() -> usize {
        N
    }
    let v = Vec::<u8>::with_capacity(sized::<{ 1 + 2 }>());
    v.capacity() + sized::<4>() + "7".parse::<usize>().unwrap_or_default()
}

#[derive(Default, Clone)]
struct Config {
    name: String,
    level: u8,
    flags: (bool, bool),
}

pub fn struct_literals(level: u8) -> u8 {
    let base = Config::default();
    let c = Config { level, ..base.clone() };
    let Config { name, flags: (a, _), .. } = c.clone();
    let t = Tuple { 0: () } == Tuple { 0: () };
    #[derive(PartialEq)]
    struct Tuple(());
    c.level + name.len() as u8 + a as u8 + t as u8
}

pub fn patterns(v: &[Option<u8>]) -> u8 {
    match v {
        [] => 0,
        [Some(1 | 2), ..] => 1,
        [first, .., last] if first == last => 2,
        [_, rest @ ..] => rest.len() as u8,
    }
}

pub fn references(x: &&u8, y: &mut u8) -> bool {
    let &&a = x;
    let b = &&a;
    *y = a;
    a == **b && x == &&a && !(a < 1 || a > 2)
}

pub fn operators(mut a: i64, b: i64) -> i64 {
    a += b;
    a <<= 1;
    a >>= 1;
    a -= -b;
    let c = a as u8 as i64 >> 2 << 1;
    let r = ..=c;
    let s = (1..).take(2).sum::<i64>();
    c * -a % 7 + r.end + s - (b & 3 ^ 5 | 8)
}

pub fn nested_items() -> u8 {
    use core::cmp::{Ord as _, Ordering::{self, *}};

    #[derive(Clone, Copy)]
    #[repr(u8)]
    enum Level {
        Low = 1,
        High = 1 << 3,
        Custom(u8),
        Named { value: u8 },
    }

    #[repr(C)]
    union Bits {
        int: u32,
        bytes: [u8; 4],
    }

    struct Unit;
    struct Pair<T>(pub T, pub(crate) T)
    where
        T: Copy;

    trait Describe: Sized + Clone
    where
        Self: 'static,
    {
        const NAME: &'static str;
        const DEFAULT: u8 = 0;
        type Out: Copy;
        fn describe(&self) -> Self::Out;
        fn name(&self) -> &'static str {
            Self::NAME
        }
    }

    impl Describe for Level {
        const NAME: &'static str = "level";
        type Out = u8;
        fn describe(&self) -> u8 {
            match *self {
                Level::Low | Level::High => 0,
                Level::Custom(v) | Level::Named { value: v } => v,
            }
        }
    }

    impl<T: Copy + Default> Pair<T> {
        fn first(&self) -> T {
            self.0
        }
    }

    unsafe trait Marker {}
    unsafe impl Marker for Unit {}

    mod inner {
        #![allow(dead_code)]
        pub(super) const VALUE: u8 = 4;
        pub(in super) fn helper() -> u8 {
            VALUE
        }
    }

    const _: () = ();
    static mut COUNTER: u8 = 0;
    static TABLE: [u8; 2] = [1, 2];
    type Map<K> = HashMap<K, u8>;
    extern crate core as the_core;

    unsafe extern "C" {
        safe fn labs(x: core::ffi::c_long) -> core::ffi::c_long;
    }

    macro_rules! double {
        ($e:expr) => {
            $e * 2
        };
    }
    macro_rules! make_fn {
        ($name:ident) => {
            fn $name() -> u8 {
                1
            }
        };
    }
    make_fn!(one);
    make_fn! { two }

    let bits = Bits { int: 1 };
    let b = unsafe { bits.bytes[0] };
    let ord: Ordering = Less;
    let _ = 1.cmp(&2);
    let map: Map<&str> = Map::new();
    let _ = core::mem::size_of::<the_core::primitive::u8>();
    let _ = unsafe { &raw const COUNTER };
    b + inner::helper() + double!(TABLE[0]) + one() + two() + Level::Low.describe() + map.len() as u8
        + (ord == Equal) as u8 + Pair(1u8, 2).first() + labs(-1) as u8
}

pub fn unsafe_blocks_in_unsafe_fn() -> u8 {
    unsafe fn read(p: *const u8) -> u8 {
        // Edition 2024: an unsafe operation needs its own block here too.
        unsafe { *p }
    }
    let x = 5u8;
    unsafe { read(&x) }
}

pub struct Wrapper<'a, T: ?Sized + 'a, const N: usize = 3> {
    inner: &'a T,
    marker: PhantomData<[u8; N]>,
}

impl<'a, T: ?Sized + core::fmt::Debug, const N: usize> Wrapper<'a, T, N> {
    pub fn show(&self) -> String
    where
        T: 'a,
    {
        format!("{:?}{}", self.inner, N)
    }

    pub fn with_self(self: Box<Self>) -> usize {
        N
    }
}

pub fn futures() -> impl Future<Output = u8> {
    async {
        let value = async move { 3u8 }.await;
        value
    }
}

pub fn question_mark(v: &[u8]) -> Option<u8> {
    let first = v.first()?;
    let parsed: Result<u8, _> = "1".parse::<u8>();
    Some(*first + parsed.ok()?)
}

pub fn casts_and_comparisons(x: u32) -> bool {
    (x as u64) < 5 && (x as i64) > -1 && x as usize >= 0
}

pub fn arrays() -> usize {
    let a = [0u8; 4];
    let b = [[1, 2], [3, 4]];
    let c: &[u8] = &a[1..];
    let d = &b[..][0][..=1];
    a.len() + c.len() + d.len()
}
