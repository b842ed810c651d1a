// Misused macros in a body, compiled with and without `#[corresponds(..)]`
// (`--cfg annotate`). Errors of macro expansion stop the compiler before
// type checking, so they have a fixture of their own.
macro_rules! needs_one {
    ($x:expr) => {
        $x
    };
}

#[cfg_attr(annotate, tovrel_macros::corresponds(X_macros))]
pub fn macros() -> u8 {
    let a = needs_one!();
    let b = needs_one!(1, 2);
    let c = needs_one![];
    assert_eq!(1);
    let s = format!("{} {}", 1);
    a + b + c + s
}
