// Warnings in signatures and bodies, compiled with and without
// `#[corresponds(..)]` (`--cfg annotate`); they must not move.
#![warn(unused_qualifications, unused_lifetimes, unused_braces, redundant_semicolons)]

#[cfg_attr(annotate, tovrel_macros::corresponds(X_unused))]
pub fn unused(x: u8, unused_param: u8) -> u8 {
    let unused_local = 1;
    let mut never_mutated = x;
    let parens = (never_mutated + 1);
    let _ = std::mem::size_of::<u8>();;
    return parens;
    never_mutated = 0;
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_needless))]
pub fn needless_unsafe<'unused>(x: u8) -> u8 {
    unsafe { x }
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_dead))]
fn never_called(NonSnake: u8) -> u8 {
    NonSnake
}

#[deprecated]
pub fn old() {}

pub fn konst<const N: usize>() -> usize {
    N
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_style))]
pub fn style() -> usize {
    old();
    while true {}
    if let x = 3 {
        let _ = x;
    }
    konst::<{ 3 }>()
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_abi))]
pub extern fn no_abi() {}
