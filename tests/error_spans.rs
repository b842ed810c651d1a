// Where the compiler shows an error of the macro: from the error's start
// token to its end token. The compile-error invocation carries the start
// span on its path and `!`, the end span on its braces and message, and the
// compiler underlines the invocation, so a one-token error underlines that
// token exactly and an error over a stretch of tokens underlines from the
// first to the last. Each test names the text that must be underlined; its
// place is found in the fixture source, not written down. The macro's errors
// are those that appear only when the fixture is compiled with
// `--cfg annotate`, which puts the attribute on its functions: the
// compiler's own parser reports some faults too.

mod support;

use std::fs;

use support::json::Value;
use support::rustc_run::{json_diagnostics, rustc_command, rustc_output};
use support::{macro_library, scratch_dir};

const FIXTURE: &str = r#"// The argument road: every token of the error on the literal's span.
#[cfg_attr(annotate, tovrel_macros::corresponds("name"))]
pub fn literal_argument() {}

// The function road, an error over a stretch: a chain of comparisons, which
// the compiler's parser reports as well and then hands over.
#[cfg_attr(annotate, tovrel_macros::corresponds(TV_chained))]
pub fn chained(a: u8, b: u8, c: u8) -> bool {
    a < b < c
}
"#;

fn text<'a>(value: &'a Value, key: &str) -> &'a str {
    value.get(key).and_then(Value::as_str).unwrap_or("")
}

fn number(value: &Value, key: &str) -> usize {
    value.get(key).and_then(Value::as_f64).unwrap_or(0.0) as usize
}

// (LINE:COL-LINE:COL, message) of each primary span of each diagnostic.
fn places(diagnostics: &[Value]) -> Vec<(String, String)> {
    let mut places = Vec::new();
    for d in diagnostics {
        let spans = d.get("spans").and_then(Value::as_array).unwrap_or(&[]);
        for span in spans {
            if span.get("is_primary").and_then(Value::as_bool) != Some(true) {
                continue;
            }
            let place = format!(
                "{}:{}-{}:{}",
                number(span, "line_start"),
                number(span, "column_start"),
                number(span, "line_end"),
                number(span, "column_end")
            );
            places.push((place, text(d, "message").to_string()));
        }
    }
    places
}

// LINE:COL-LINE:COL of `needle`'s only place in `source`, the end column
// just after its last character.
fn place(source: &str, needle: &str) -> String {
    let at = source.find(needle).expect("the text in the fixture");
    assert_eq!(source.rfind(needle), Some(at), "{needle} occurs twice");
    let point = |offset: usize| {
        let before = &source[..offset];
        let line = before.matches('\n').count() + 1;
        let column = offset - before.rfind('\n').map_or(0, |n| n + 1) + 1;
        format!("{line}:{column}")
    };
    format!("{}-{}", point(at), point(at + needle.len()))
}

// (place, message) of each error that the macro adds to the fixture.
fn macro_errors() -> Vec<(String, String)> {
    let dir = scratch_dir("error-spans");
    let fixture = dir.join("spans.rs");
    fs::write(&fixture, FIXTURE).expect("writing the fixture");
    let library = macro_library();
    let compile = |args: &[&str]| {
        let mut command = rustc_command(&fixture, &library, &dir);
        places(&json_diagnostics(&rustc_output(command.args(args))))
    };
    // Each place of the plain build accounts for one of the annotated.
    let mut plain = compile(&[]);
    let mut found = compile(&["--cfg", "annotate"]);
    found.retain(|place| match plain.iter().position(|p| p == place) {
        Some(at) => {
            plain.swap_remove(at);
            false
        }
        None => true,
    });
    found
}

fn check_underlined(text: &str, message: &str) {
    let found = macro_errors();
    assert_eq!(found.len(), 2, "one error per function: {found:?}");
    let expected = (place(FIXTURE, text), message.to_string());
    assert!(
        found.contains(&expected),
        "expected {expected:?} among {found:?}"
    );
}

#[test]
fn a_literal_argument_is_underlined_exactly() {
    check_underlined("\"name\"", "expected identifier");
}

#[test]
fn a_chained_comparison_is_underlined_from_its_first_to_its_last_operand() {
    check_underlined("a < b < c", "comparison operators cannot be chained");
}
