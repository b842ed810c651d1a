// Compiling a fixture with rustc against the macro library of this test run,
// and reading its diagnostics.

use std::path::Path;
use std::process::{Command, Output};

use super::json;

/// Compiles `fixture` as a library crate (metadata only) with the macro
/// available as `tovrel_macros`, with `envs` set for rustc. Returns its
/// diagnostics, one line each: "LEVEL LINE:COL-LINE:COL MESSAGE" for the
/// primary span (a file other than the fixture is named before the line).
/// The compiler's closing summary lines are left out; an exit status that
/// disagrees with the diagnostics is reported as a line of its own.
pub fn diagnostics(
    fixture: &Path,
    library: &Path,
    out_dir: &Path,
    envs: &[(&str, &str)],
) -> String {
    let output = rustc_output(rustc_command(fixture, library, out_dir).envs(envs.iter().copied()));
    let stderr = String::from_utf8_lossy(&output.stderr);
    let mut lines = String::new();
    for line in stderr.lines() {
        if !line.starts_with('{') {
            lines.push_str(&format!("stderr: {line}\n"));
            continue;
        }
        let diagnostic = json::parse(line).unwrap_or_else(|e| {
            panic!(
                "{}: unreadable compiler output {e}: {line}",
                fixture.display()
            )
        });
        if let Some(rendered) = render(&diagnostic, fixture) {
            lines.push_str(&rendered);
            lines.push('\n');
        }
    }
    let reported_error = lines.lines().any(|l| l.starts_with("error"));
    if output.status.success() == reported_error {
        lines.push_str(&format!("(rustc exit status: {})\n", output.status));
    }
    lines
}

/// The rustc command that compiles `fixture` as a library crate (metadata
/// only, diagnostics as JSON) with the macro available as `tovrel_macros`.
pub fn rustc_command(fixture: &Path, library: &Path, out_dir: &Path) -> Command {
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let mut command = Command::new(rustc);
    command
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "lib",
            "--crate-name",
            "fixture",
        ])
        .args(["--error-format=json", "--emit=metadata"])
        .arg("--extern")
        .arg(format!("tovrel_macros={}", library.display()))
        .arg("--out-dir")
        .arg(out_dir)
        .arg(fixture);
    command
}

pub fn rustc_output(command: &mut Command) -> Output {
    command
        .output()
        .unwrap_or_else(|e| panic!("running {:?}: {e}", command.get_program()))
}

/// The compiler's diagnostics from `output`, one JSON object each.
pub fn json_diagnostics(output: &Output) -> Vec<json::Value> {
    String::from_utf8_lossy(&output.stderr)
        .lines()
        .filter(|line| line.starts_with('{'))
        .map(|line| {
            json::parse(line).unwrap_or_else(|e| panic!("unreadable compiler output {e}: {line}"))
        })
        .collect()
}

fn render(diagnostic: &json::Value, fixture: &Path) -> Option<String> {
    let level = diagnostic.get("level")?.as_str()?;
    let message = diagnostic.get("message")?.as_str()?;
    let spans = diagnostic.get("spans")?.as_array()?;
    let primary = spans
        .iter()
        .find(|s| s.get("is_primary").and_then(json::Value::as_bool) == Some(true));
    let Some(span) = primary else {
        if message.starts_with("aborting due to") || message.starts_with("For more information") {
            return None;
        }
        return Some(format!("{level} - {message}"));
    };
    let number = |key: &str| span.get(key).and_then(json::Value::as_f64).unwrap_or(-1.0);
    let file = span
        .get("file_name")
        .and_then(json::Value::as_str)
        .unwrap_or("?");
    let place = if Path::new(file) == fixture {
        String::new()
    } else {
        format!("{file}:")
    };
    Some(format!(
        "{level} {place}{}:{}-{}:{} {message}",
        number("line_start"),
        number("column_start"),
        number("line_end"),
        number("column_end")
    ))
}
