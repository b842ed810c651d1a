// Figure 1b: the instructions that the macro calls execute, counted by
// callgrind, which no load of the machine changes. Each variant's crate is
// expanded once (`-Z unpretty=expanded`) with counting switched on only
// inside the attribute's entry function: the macro's own code, the C++ core
// and the compiler's side of every proc_macro call made from it. What the
// compiler does with the returned tokens afterwards is not counted (it is
// about the same for R, D and C). Skipped when valgrind is not installed.

use std::path::Path;
use std::process::{Command, Stdio};

use crate::expansion::{rustc_path, Variant};
use crate::process::run_ok;

// The variants counted, with the entry function of each one's attribute.
pub const COUNTED: &[(&str, &str)] = &[
    ("R", "floor_macros::rebuild"),
    ("D", "floor_macros::rebuild_documented"),
    ("C", "tovrel_macros::corresponds"),
];

pub struct Count {
    pub key: &'static str,
    pub instructions: u64,
}

pub fn available() -> bool {
    Command::new("valgrind")
        .arg("--version")
        .stdin(Stdio::null())
        .output()
        .is_ok_and(|o| o.status.success())
}

pub fn measure(variants: &[Variant], work: &Path) -> Vec<Count> {
    let rustc = rustc_path();
    let mut counts = Vec::new();
    for &(key, entry) in COUNTED {
        let Some(v) = variants.iter().find(|v| v.key == key) else {
            continue;
        };
        let out = work.join(format!("callgrind.{key}.out"));
        let mut command = Command::new("valgrind");
        command
            .arg("--tool=callgrind")
            .arg(format!("--callgrind-out-file={}", out.display()))
            .arg(format!("--toggle-collect={entry}"))
            .arg(&rustc)
            .args(["--edition", "2021", "--crate-type", "lib"])
            .args(["--crate-name", "bench_crate", "-Zunpretty=expanded"])
            .env("RUSTC_BOOTSTRAP", "1");
        for (name, library) in &v.externs {
            let mut arg = std::ffi::OsString::from(format!("{name}="));
            arg.push(library);
            command.arg("--extern").arg(arg);
        }
        command.arg(&v.source);
        run_ok(
            &mut command,
            &format!("counting the instructions of {}", v.label),
        );
        if let Some(instructions) = totals(&out) {
            counts.push(Count { key, instructions });
        }
    }
    counts
}

// The `totals:` line of a callgrind output file.
fn totals(file: &Path) -> Option<u64> {
    let text = std::fs::read_to_string(file).ok()?;
    text.lines()
        .find_map(|line| line.strip_prefix("totals:"))
        .and_then(|rest| rest.split_whitespace().next())
        .and_then(|n| n.parse().ok())
}
