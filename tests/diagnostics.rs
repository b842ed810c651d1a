// The compiler's messages about annotated functions point where they point
// without the attribute. Each fixture tests/diagnostics/NAME.rs is compiled
// twice, as written and with `--cfg annotate`, under which its functions
// carry `#[cfg_attr(annotate, tovrel_macros::corresponds(..))]`. Every
// diagnostic, with each of its spans (primary or not, those of its notes and
// suggestions included), must be the same both ways, except for the lines in
// NAME.differences: where a diagnostic points at a delimiter, which a rebuilt
// group carries on its whole span. TOVREL_BLESS=1 rewrites those lists.

mod support;

use std::fs;
use std::path::Path;

use support::json::Value;
use support::rustc_run::{json_diagnostics, rustc_command, rustc_output};
use support::{compare_with_file, fixtures_in, macro_library, manifest_dir, scratch_dir};

// Where each function of a fixture starts: a line that begins with this
// text puts the attribute on the function under `--cfg annotate` (which
// `annotate_puts_the_attribute_on` shows to work).
const MARKER: &str = "#[cfg_attr(annotate, tovrel_macros::corresponds(X_";

// The compiler's closing summary, which counts the diagnostics.
fn is_summary(diagnostic: &Value) -> bool {
    let message = text(diagnostic, "message");
    let spans = diagnostic.get("spans").and_then(Value::as_array);
    spans.is_some_and(<[Value]>::is_empty)
        && (message.starts_with("aborting due to")
            || message.ends_with("emitted")
            || message.starts_with("For more information"))
}

fn text<'a>(value: &'a Value, key: &str) -> &'a str {
    value.get(key).and_then(Value::as_str).unwrap_or("")
}

fn number(value: &Value, key: &str) -> i64 {
    value.get(key).and_then(Value::as_f64).unwrap_or(-1.0) as i64
}

fn span_text(span: &Value) -> String {
    format!(
        "{}:{}:{}-{}:{}",
        text(span, "file_name"),
        number(span, "line_start"),
        number(span, "column_start"),
        number(span, "line_end"),
        number(span, "column_end")
    )
}

// One line per span of a diagnostic and of its children (a diagnostic
// without spans gives one line): "LEVEL: MESSAGE @ P|S FILE:L:C-L:C LABEL".
fn flatten(diagnostic: &Value, indent: &str, lines: &mut Vec<String>) {
    let head = format!(
        "{indent}{}: {}",
        text(diagnostic, "level"),
        text(diagnostic, "message").lines().next().unwrap_or("")
    );
    let spans = diagnostic
        .get("spans")
        .and_then(Value::as_array)
        .unwrap_or(&[]);
    if spans.is_empty() {
        lines.push(head.clone());
    }
    for span in spans {
        let primary = span.get("is_primary").and_then(Value::as_bool) == Some(true);
        let mut line = format!(
            "{head} @ {} {}",
            if primary { "P" } else { "S" },
            span_text(span)
        );
        if let Some(label) = span.get("label").and_then(Value::as_str) {
            line.push_str(&format!(" {label}"));
        }
        if let Some(replacement) = span.get("suggested_replacement").and_then(Value::as_str) {
            line.push_str(&format!(" => {replacement:?}"));
        }
        lines.push(line);
    }
    let children = diagnostic
        .get("children")
        .and_then(Value::as_array)
        .unwrap_or(&[]);
    for child in children.iter().filter(|child| !names_a_file(child)) {
        flatten(child, &format!("{indent}  "), lines);
    }
}

// A note that the compiler wrote a long type's name to a file: the file's
// name depends on the output directory and a hash, not on the source.
fn names_a_file(diagnostic: &Value) -> bool {
    text(diagnostic, "message").starts_with("the full name for the type has been written to")
}

fn compile(fixture: &Path, library: &Path, out_dir: &Path, annotate: bool) -> Vec<Value> {
    fs::create_dir_all(out_dir).expect("creating the output directory");
    let mut command = rustc_command(fixture, library, out_dir);
    if annotate {
        command.args(["--cfg", "annotate"]);
    }
    json_diagnostics(&rustc_output(&mut command))
        .into_iter()
        .filter(|d| !is_summary(d))
        .collect()
}

// Lines of `a` not matched by a line of `b`, each match used once.
fn unmatched(a: &[String], b: &[String]) -> Vec<String> {
    let mut rest: Vec<&String> = b.iter().collect();
    a.iter()
        .filter(|line| match rest.iter().position(|r| r == line) {
            Some(at) => {
                rest.swap_remove(at);
                false
            }
            None => true,
        })
        .cloned()
        .collect()
}

// Every function of the fixture draws at least one diagnostic, so that
// none of them is compared vacuously.
fn check_every_function_is_diagnosed(fixture: &Path, plain: &[Value]) {
    let source = fs::read_to_string(fixture).expect("reading the fixture");
    let starts: Vec<i64> = source
        .lines()
        .enumerate()
        .filter(|(_, line)| line.starts_with(MARKER))
        .map(|(i, _)| i as i64 + 1)
        .collect();
    assert!(!starts.is_empty(), "{}: no functions", fixture.display());
    let primary_lines: Vec<i64> = plain
        .iter()
        .flat_map(|d| d.get("spans").and_then(Value::as_array).unwrap_or(&[]))
        .filter(|s| s.get("is_primary").and_then(Value::as_bool) == Some(true))
        .map(|s| number(s, "line_start"))
        .collect();
    for (i, &start) in starts.iter().enumerate() {
        let end = starts.get(i + 1).copied().unwrap_or(i64::MAX);
        assert!(
            primary_lines.iter().any(|&l| l > start && l < end),
            "{}: the function at line {start} draws no diagnostic",
            fixture.display()
        );
    }
}

#[test]
fn diagnostics_point_at_the_same_places_with_and_without_the_attribute() {
    let dir = manifest_dir().join("tests/diagnostics");
    let fixtures = fixtures_in(&dir);

    let library = macro_library();
    let scratch = scratch_dir("diagnostics");
    // Both compilations of every fixture at once, each in its own directory.
    let results: Vec<(Vec<Value>, Vec<Value>)> = std::thread::scope(|scope| {
        let handles: Vec<_> = fixtures
            .iter()
            .map(|fixture| {
                let stem = fixture.file_stem().unwrap().to_string_lossy().into_owned();
                let (library, scratch) = (&library, &scratch);
                let plain = scratch.join(format!("{stem}-plain"));
                let annotated = scratch.join(format!("{stem}-annotated"));
                (
                    scope.spawn(move || compile(fixture, library, &plain, false)),
                    scope.spawn(move || compile(fixture, library, &annotated, true)),
                )
            })
            .collect();
        handles
            .into_iter()
            .map(|(p, a)| (p.join().unwrap(), a.join().unwrap()))
            .collect()
    });

    let mut failures = Vec::new();
    for (fixture, (plain, annotated)) in fixtures.iter().zip(results) {
        check_every_function_is_diagnosed(fixture, &plain);
        let lines = |diagnostics: &[Value]| {
            let mut lines = Vec::new();
            for d in diagnostics {
                flatten(d, "", &mut lines);
            }
            lines
        };
        let (plain, annotated) = (lines(&plain), lines(&annotated));
        let mut differences = String::new();
        for line in unmatched(&plain, &annotated) {
            differences.push_str(&format!("without: {line}\n"));
        }
        for line in unmatched(&annotated, &plain) {
            differences.push_str(&format!("with:    {line}\n"));
        }
        if let Some(failure) =
            compare_with_file(&fixture.with_extension("differences"), &differences)
        {
            failures.push(failure);
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

#[test]
fn annotate_puts_the_attribute_on() {
    let dir = scratch_dir("diagnostics-annotate");
    let fixture = dir.join("refused.rs");
    fs::write(
        &fixture,
        "#[cfg_attr(annotate, tovrel_macros::corresponds(self))]\npub fn f() {}\n",
    )
    .expect("writing the fixture");
    let library = macro_library();
    let messages = |annotate: bool| -> Vec<String> {
        compile(&fixture, &library, &dir, annotate)
            .iter()
            .map(|d| text(d, "message").to_string())
            .collect()
    };
    assert_eq!(messages(false), Vec::<String>::new());
    assert_eq!(
        messages(true),
        ["expected identifier, found keyword `self`"]
    );
}
