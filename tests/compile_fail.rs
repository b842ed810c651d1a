// Uses of the attribute that must not compile. Each fixture
// tests/compile-fail/NAME.rs is compiled by rustc against the macro library
// of this test run; its diagnostics, one line each ("LEVEL LINE:COL-LINE:COL
// MESSAGE" of the primary span), must equal tests/compile-fail/NAME.expected.
// TOVREL_BLESS=1 rewrites the expected files.

mod support;

use support::rustc_run::diagnostics;
use support::{compare_with_file, fixtures_in, macro_library, manifest_dir, scratch_dir};

#[test]
fn fixtures_give_the_expected_diagnostics() {
    let dir = manifest_dir().join("tests/compile-fail");
    let fixtures = fixtures_in(&dir);

    let library = macro_library();
    let out_dir = scratch_dir("compile-fail");
    let failures: Vec<String> = fixtures
        .iter()
        .filter_map(|fixture| {
            let actual = diagnostics(fixture, &library, &out_dir, &[]);
            compare_with_file(&fixture.with_extension("expected"), &actual)
        })
        .collect();
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
