// Type and borrow errors in signatures and bodies, and misused macros.
// Every function is compiled once as written and once with `--cfg annotate`,
// which puts `#[corresponds(..)]` on it; the diagnostics must not move.
use std::collections::HashMap;

#[cfg_attr(annotate, tovrel_macros::corresponds(X_unknown_type))]
pub fn unknown_type(x: Strng) -> usize {
    x.len()
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_wrong_return))]
pub fn wrong_return(x: u8) -> u16 {
    x
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_missing_value))]
pub fn missing_value(x: u8) -> u8 {
    let y = x + 1;
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_bad_call))]
pub fn bad_call(map: &HashMap<u8, u8>) -> u8 {
    let v: Vec<u8> = vec![1, 2, "three"];
    map.get(1).copied().unwrap_or(v.len())
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_generic_default))]
pub fn generic_default<T = u8, const N: usize = 2>(x: [T; N]) -> [T; N] {
    x
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_missing_bound))]
pub fn missing_bound<T>(a: T, b: T) -> bool
where
    T: Clone,
{
    a == b.clone()
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_lifetime))]
pub fn lifetime(a: &str, b: &str) -> &str {
    if a.len() > b.len() { a } else { b }
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_question))]
pub fn question(text: &str) -> u8 {
    let n: u8 = text.parse()?;
    n
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_borrow))]
pub fn borrow() -> usize {
    let mut v = vec![1];
    let first = &v[0];
    v.push(2);
    *first
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_dangling))]
pub fn dangling() -> usize {
    let r;
    {
        let x = 5;
        r = &x;
    }
    *r
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_closure))]
pub fn closure(items: &[u8]) -> Vec<u8> {
    items.iter().map(|x: u16| x + 1).collect()
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_arity))]
pub fn arity() -> u8 {
    wrong_return(1, 2) as u8 + wrong_return() as u8 + unknown_macro!(3)
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_methods))]
pub fn methods(s: String) -> usize {
    s.length() + s.chars().count::<u8>()
}

pub struct Pair(pub u8, pub u8);

#[cfg_attr(annotate, tovrel_macros::corresponds(X_patterns))]
pub fn patterns(Pair(a): Pair) -> (u8, u8) {
    struct P {
        x: u8,
        y: u8,
    }
    let p = P { x: a, z: 2 };
    let e: [u8; 2] = [1, 2, 3];
    (p.x, p.w + (1, 2).2 + e[0])
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_tail))]
pub fn tail(flag: bool) -> u8 {
    if flag {
        1
    }
}
