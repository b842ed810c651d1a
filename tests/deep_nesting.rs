// An item whose tokens nest 100,000 groups deep expands like any other: the
// bridge walks token trees with a stack of its own, not by recursion. The
// nesting sits inside a macro invocation, which the compiler handles in time
// linear in its depth, and `stringify!` proves that the groups came back.

mod support;

use std::fs;

use support::rustc_run::diagnostics;
use support::{macro_library, scratch_dir};

const DEPTH: usize = 100_000;

#[test]
fn deeply_nested_item_expands() {
    let dir = scratch_dir("deep-nesting");
    let fixture = dir.join("deep.rs");
    let source = format!(
        "use tovrel_macros::corresponds;\n\
         #[corresponds(TV_deep)]\n\
         pub const fn deep() -> usize {{ stringify!({open}{close}).len() }}\n\
         const _: () = assert!(deep() == {len});\n",
        open = "(".repeat(DEPTH),
        close = ")".repeat(DEPTH),
        len = 2 * DEPTH
    );
    fs::write(&fixture, source).expect("writing the fixture");
    // The compiler's own lexer recurses per group and needs a large stack for
    // this depth; the expansion runs on that stack too.
    let found = diagnostics(
        &fixture,
        &macro_library(),
        &dir,
        &[("RUST_MIN_STACK", "1073741824")],
    );
    assert_eq!(found, "", "diagnostics of the {DEPTH}-deep item");
}

// Past the parser's nesting bound a user sees one error, at the group that
// crossed it, instead of a crash. The compiler's own parser needs a larger
// stack than the default to get this deep; the macro keeps to its bound
// whatever stack it is given.
#[test]
fn nesting_past_the_bound_is_one_error() {
    const NESTED: usize = 20_000;
    let dir = scratch_dir("deep-nesting-refused");
    let fixture = dir.join("deep.rs");
    let source = format!(
        "use tovrel_macros::corresponds;\n\
         #[corresponds(TV_deep)]\n\
         pub fn deep() -> u8 {{ {open}1{close} }}\n",
        open = "(".repeat(NESTED),
        close = ")".repeat(NESTED),
    );
    fs::write(&fixture, source).expect("writing the fixture");
    let found = diagnostics(
        &fixture,
        &macro_library(),
        &dir,
        &[("RUST_MIN_STACK", "1073741824")],
    );
    let errors: Vec<&str> = found.lines().filter(|l| l.starts_with("error")).collect();
    assert_eq!(errors.len(), 1, "diagnostics:\n{found}");
    assert!(
        errors[0].contains("nesting too deep for this macro"),
        "diagnostics:\n{found}"
    );
}
