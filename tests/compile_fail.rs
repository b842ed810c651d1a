// Uses of the attribute that must not compile. Each fixture
// tests/compile-fail/NAME.rs is compiled by rustc against the macro library
// of this test run; its diagnostics, one line each ("LEVEL LINE:COL-LINE:COL
// MESSAGE" of the primary span), must equal tests/compile-fail/NAME.expected.
// TOVREL_BLESS=1 rewrites the expected files.

mod support;

use std::fs;
use std::path::PathBuf;

use support::rustc_run::diagnostics;
use support::{compare_with_file, macro_library, manifest_dir, scratch_dir};

#[test]
fn fixtures_give_the_expected_diagnostics() {
    let dir = manifest_dir().join("tests/compile-fail");
    let mut fixtures: Vec<PathBuf> = fs::read_dir(&dir)
        .unwrap_or_else(|e| panic!("reading {}: {e}", dir.display()))
        .flatten()
        .map(|entry| entry.path())
        .filter(|path| path.extension().is_some_and(|e| e == "rs"))
        .collect();
    fixtures.sort();
    assert!(!fixtures.is_empty(), "no fixtures in {}", dir.display());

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
