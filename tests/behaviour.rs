// Annotated functions behave exactly like unannotated copies. The macro
// `functions!` writes each function once; `annotated` gets them under
// `#[corresponds(..)]`, `plain` under `#[inline]`, which changes nothing that
// a caller can observe. Their bodies are plain tokens of this file, not
// fragments. Every function is called on a table of inputs in both modules.

use std::future::Future;
use std::pin::pin;
use std::task::{Context, Poll, Waker};

macro_rules! functions {
    ($($attribute:tt)*) => {
        #[$($attribute)*]
        pub fn sum_where<T, I>(items: I) -> T
        where
            I: IntoIterator<Item = T>,
            T: std::iter::Sum<T> + Copy,
        {
            items.into_iter().sum()
        }

        #[$($attribute)*]
        pub fn rotate<const N: usize>(mut bytes: [u8; N], k: usize) -> [u8; N] {
            if N > 0 {
                bytes.rotate_left(k % N);
            }
            bytes
        }

        #[$($attribute)*]
        pub fn longest<'a, T: AsRef<str> + ?Sized>(words: &'a [&'a T]) -> Option<&'a str> {
            words.iter().map(|w| w.as_ref()).max_by_key(|w| w.len())
        }

        #[$($attribute)*]
        pub fn arithmetic(a: i32, b: i32) -> i32 {
            let mixed = a - b - 1 << 2 | a & b ^ -a * b / 3 % 7;
            let cast = a as u8 as i32 + -2i32.pow(2) + !b;
            let ranges = (0..a.rem_euclid(5)).sum::<i32>() + (..=3).contains(&b) as i32;
            let chained = a < b && b <= 10 || a == b && a != 0;
            mixed.wrapping_add(cast) + ranges + chained as i32
        }

        #[$($attribute)*]
        pub fn compose<A, B, C>(f: impl Fn(A) -> B, g: impl Fn(B) -> C) -> impl Fn(A) -> C {
            move |x| g(f(x))
        }

        #[$($attribute)*]
        pub fn closures(values: &[i32]) -> (Vec<i32>, i32, u32) {
            let mut calls = 0;
            let mut count = || {
                calls += 1;
                calls
            };
            let doubled: Vec<i32> = values
                .iter()
                .copied()
                .filter(|&v| v % 2 != 0 || v > 4)
                .map(|v: i32| -> i32 { v * 2 })
                .collect::<Vec<_>>();
            let total = values.iter().fold(0, |acc, v| acc + v);
            count();
            (doubled, total, count())
        }

        #[$($attribute)*]
        pub fn control(values: &[i32]) -> i32 {
            let mut result = 0;
            'rows: for (i, &v) in values.iter().enumerate() {
                let mut n = v;
                loop {
                    match n {
                        i32::MIN..=-1 => continue 'rows,
                        0 => break,
                        n2 @ 1..=9 if n2 % 3 == 0 => n -= 3,
                        10 | 20 | 30 => break 'rows,
                        _ => n -= 1,
                    }
                    result += 1;
                }
                let Some(next) = values.get(i + 1) else {
                    break;
                };
                result += if *next > v { 1 } else if *next == v { 0 } else { -1 };
            }
            let found = 'search: {
                for &v in values {
                    if v > 5 {
                        break 'search v;
                    }
                }
                -1
            };
            result * 100 + found
        }

        #[$($attribute)*]
        pub fn parse_sum(a: &str, b: &str) -> Result<i32, std::num::ParseIntError> {
            let x: i32 = a.trim().parse()?;
            let y = b.trim().parse::<i32>()?;
            Ok(x + y)
        }

        #[$($attribute)*]
        pub fn macros(x: u8, words: &[&str]) -> String {
            macro_rules! twice {
                ($e:expr) => {
                    $e + $e
                };
            }
            let list = vec![twice!(x as u32) * 2, u32::from(x)];
            let flag = matches!(x, 1..=9 | 20);
            let mut out = format!("{x:>4}|{:<3}|{list:?}|{flag}|", twice!(1));
            for w in words {
                out += &format!("{}{}", w.len(), w);
            }
            assert!(out.len() > 4, "{}", "short");
            out
        }

        #[$($attribute)*]
        pub async fn add_later(a: u32, b: u32) -> u32 {
            let sum = async move { a + b };
            let yielded = crate::YieldOnce::default().await;
            sum.await * 2 + yielded
        }

        #[$($attribute)*]
        pub async fn sum_async(values: &[u32]) -> u32 {
            let mut total = 0;
            for &v in values {
                total += add_later(v, 1).await;
            }
            total
        }
    };
}

mod annotated {
    functions!(tovrel_macros::corresponds(TV_behaviour));
}

mod plain {
    functions!(inline);
}

// Pending on the first poll, ready with 1 on the second.
#[derive(Default)]
pub struct YieldOnce {
    polled: bool,
}

impl Future for YieldOnce {
    type Output = u32;

    fn poll(mut self: std::pin::Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<u32> {
        if self.polled {
            Poll::Ready(1)
        } else {
            self.polled = true;
            cx.waker().wake_by_ref();
            Poll::Pending
        }
    }
}

// Polls by hand with a waker that does nothing; the futures here are ready
// after a few polls, so a bound on the polls keeps a broken one from hanging.
fn run<F: Future>(future: F) -> F::Output {
    let mut future = pin!(future);
    let mut cx = Context::from_waker(Waker::noop());
    for _ in 0..100 {
        if let Poll::Ready(value) = future.as_mut().poll(&mut cx) {
            return value;
        }
    }
    panic!("the future was not ready after 100 polls");
}

#[test]
fn generics_and_where_clauses() {
    for items in [vec![], vec![1u64], vec![3, 4, 5]] {
        assert_eq!(
            annotated::sum_where::<u64, _>(items.clone()),
            plain::sum_where::<u64, _>(items)
        );
    }
    for k in 0..5 {
        assert_eq!(annotated::rotate([1, 2, 3], k), plain::rotate([1, 2, 3], k));
    }
    assert_eq!(annotated::rotate([], 3), plain::rotate::<0>([], 3));
    let words: &[&str] = &["a", "abc", "ab"];
    assert_eq!(annotated::longest(words), plain::longest(words));
    assert_eq!(annotated::longest::<str>(&[]), plain::longest::<str>(&[]));
}

#[test]
fn expressions_and_control_flow() {
    for (a, b) in [(0, 0), (7, 3), (-9, 4), (100, -100), (3, 3), (i32::MAX, 1)] {
        assert_eq!(
            annotated::arithmetic(a, b),
            plain::arithmetic(a, b),
            "{a} {b}"
        );
    }
    for values in [
        &[][..],
        &[4, 2, 7],
        &[-1, 3, 3, 8],
        &[9, 20, 1],
        &[12, 0, 6],
    ] {
        assert_eq!(
            annotated::control(values),
            plain::control(values),
            "{values:?}"
        );
        assert_eq!(annotated::closures(values), plain::closures(values));
    }
    for (a, b) in [("1", " 2"), ("x", "2"), ("3", "")] {
        assert_eq!(annotated::parse_sum(a, b), plain::parse_sum(a, b));
    }
}

#[test]
fn closures_returned_and_macros_in_bodies() {
    let f = annotated::compose(|x: u8| u32::from(x) + 1, |y| y * 10);
    let g = plain::compose(|x: u8| u32::from(x) + 1, |y| y * 10);
    for x in [0, 5, 255] {
        assert_eq!(f(x), g(x));
    }
    for (x, words) in [(0, &[][..]), (7, &["ab", "c"]), (20, &["xyz"])] {
        assert_eq!(annotated::macros(x, words), plain::macros(x, words));
    }
}

#[test]
fn async_bodies() {
    for (a, b) in [(0, 0), (2, 3)] {
        assert_eq!(run(annotated::add_later(a, b)), run(plain::add_later(a, b)));
    }
    let values = [1, 2, 3];
    assert_eq!(
        run(annotated::sum_async(&values)),
        run(plain::sum_async(&values))
    );
}
