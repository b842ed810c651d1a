// Figure 1: the cost of the expansions inside the user's compile. Each
// variant of the generated crate is type-checked (`--emit=metadata`) by the
// compiler itself, not through cargo, with the variants alternating run by
// run. Every timed run is made under `-Z time-passes` (which costs a few
// clock reads per pass), so that the same runs also give the compiler's own
// count of its macro-expansion pass.

use std::path::{Path, PathBuf};
use std::process::Command;

use crate::process::{fail, run_ok, tail, time_ok, Measured};

pub struct Variant {
    pub key: &'static str,
    pub label: String,
    pub source: PathBuf,
    // (crate name, proc-macro library)
    pub externs: Vec<(&'static str, PathBuf)>,
}

pub struct Timings {
    pub runs: Vec<Measured>,
    // The macro_expand_crate pass of each run that reported it.
    pub expand_pass: Vec<f64>,
}

pub fn rustc_path() -> PathBuf {
    // The toolchain's own binary: the rustup proxy would add its start-up to
    // every run.
    let output = run_ok(
        Command::new("rustc").args(["--print", "sysroot"]),
        "asking rustc for its sysroot",
    );
    let sysroot = String::from_utf8_lossy(&output.stdout).trim().to_string();
    let path = Path::new(&sysroot).join("bin/rustc");
    if !path.exists() {
        fail(&format!("no rustc at {}", path.display()));
    }
    path
}

fn command(rustc: &Path, variant: &Variant, out_dir: &Path) -> Command {
    let mut command = Command::new(rustc);
    command
        .args(["--edition", "2021", "--crate-type", "lib"])
        .args(["--crate-name", "bench_crate", "--emit=metadata"])
        .arg("-o")
        .arg(out_dir.join(format!("{}.rmeta", variant.key)));
    for (name, library) in &variant.externs {
        let mut arg = std::ffi::OsString::from(format!("{name}="));
        arg.push(library);
        command.arg("--extern").arg(arg);
    }
    command.arg(&variant.source);
    command
}

pub fn measure(variants: &[Variant], work: &Path, runs: usize) -> Vec<Timings> {
    let rustc = rustc_path();
    let out_dir = work.join("rmeta");
    crate::process::create_dir(&out_dir);
    // The first run of each also shows that the variant compiles cleanly;
    // it warms the file cache and is not counted.
    for v in variants {
        check_clean(&mut command(&rustc, v, &out_dir), &v.label);
    }
    let mut timings: Vec<Timings> = variants
        .iter()
        .map(|_| Timings {
            runs: Vec::new(),
            expand_pass: Vec::new(),
        })
        .collect();
    for _ in 0..runs {
        for (v, t) in variants.iter().zip(&mut timings) {
            let mut command = command(&rustc, v, &out_dir);
            command.arg("-Ztime-passes").env("RUSTC_BOOTSTRAP", "1");
            let what = format!("compiling variant {}", v.label);
            let (measured, output) = time_ok(&mut command, &what);
            t.runs.push(measured);
            t.expand_pass
                .extend(expand_pass(&String::from_utf8_lossy(&output.stderr)));
        }
    }
    timings
}

// Compiles, and refuses a variant that gave any diagnostic: a warning of
// the macro or a compile error in place of a function would change what is
// measured.
fn check_clean(command: &mut Command, label: &str) {
    let output = run_ok(command, &format!("compiling variant {label}"));
    if !output.stderr.is_empty() {
        fail(&format!(
            "variant {label} compiles with diagnostics:\n{}",
            tail(&output, 30)
        ));
    }
}

// time:   0.726; rss:   76MB ->  127MB (  +52MB)	macro_expand_crate
fn expand_pass(passes: &str) -> Option<f64> {
    passes
        .lines()
        .find(|line| line.trim_end().ends_with("\tmacro_expand_crate"))
        .and_then(|line| line.strip_prefix("time:"))
        .and_then(|rest| rest.split(';').next())
        .and_then(|seconds| seconds.trim().parse().ok())
}
