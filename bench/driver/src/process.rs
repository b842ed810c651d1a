// Running the tools the benchmarks drive, and timing them.

use std::path::Path;
use std::process::{self, Command, Output, Stdio};
use std::time::Instant;

pub fn fail(message: &str) -> ! {
    eprintln!("bench: {message}");
    process::exit(1);
}

// Runs `command`, capturing its output; stops the benchmark if it cannot be
// started. Its standard input is an empty pipe rather than /dev/null: cargo
// feeds its rustc probe from that input, and a /dev/null that a tool has
// replaced by a regular file would hand it that file's contents.
pub fn run(command: &mut Command) -> Output {
    command
        .stdin(Stdio::piped())
        .output()
        .unwrap_or_else(|e| fail(&format!("cannot run {}: {e}", show(command))))
}

// Runs `command` and stops with its output shown unless it succeeds.
pub fn run_ok(command: &mut Command, what: &str) -> Output {
    let output = run(command);
    if !output.status.success() {
        fail(&format!(
            "{what} failed\n  command: {}\n{}",
            show(command),
            tail(&output, 40)
        ));
    }
    output
}

// The time one command took: wall clock, and the processor time (user and
// system) of it and of every process below it that was waited for. On a
// machine that others load too, the processor time of a one-thread job is
// the steadier figure.
#[derive(Clone, Copy)]
pub struct Measured {
    pub wall: f64,
    pub cpu: f64,
}

// Runs `command`, which must succeed, and times it.
pub fn time_ok(command: &mut Command, what: &str) -> (Measured, Output) {
    let cpu_before = children_cpu_seconds();
    let start = Instant::now();
    let output = run_ok(command, what);
    let wall = start.elapsed().as_secs_f64();
    let cpu = children_cpu_seconds() - cpu_before;
    (Measured { wall, cpu }, output)
}

#[repr(C)]
struct Timeval {
    seconds: i64,
    microseconds: i64,
}

// struct rusage of Linux: the two times, then fourteen longs unread here.
#[repr(C)]
struct Rusage {
    user: Timeval,
    system: Timeval,
    rest: [i64; 14],
}

extern "C" {
    fn getrusage(who: i32, usage: *mut Rusage) -> i32;
}

const RUSAGE_CHILDREN: i32 = -1;

fn children_cpu_seconds() -> f64 {
    let mut usage = Rusage {
        user: Timeval {
            seconds: 0,
            microseconds: 0,
        },
        system: Timeval {
            seconds: 0,
            microseconds: 0,
        },
        rest: [0; 14],
    };
    // SAFETY: `usage` is a writable struct rusage.
    if unsafe { getrusage(RUSAGE_CHILDREN, &mut usage) } != 0 {
        fail("getrusage failed");
    }
    let seconds = |t: &Timeval| t.seconds as f64 + t.microseconds as f64 * 1e-6;
    seconds(&usage.user) + seconds(&usage.system)
}

pub fn show(command: &Command) -> String {
    let mut text = String::new();
    for (key, value) in command.get_envs() {
        if let Some(value) = value {
            text.push_str(&format!(
                "{}={} ",
                key.to_string_lossy(),
                value.to_string_lossy()
            ));
        }
    }
    text.push_str(&command.get_program().to_string_lossy());
    for arg in command.get_args() {
        text.push(' ');
        text.push_str(&arg.to_string_lossy());
    }
    text
}

// The last `lines` lines of a command's output, stderr after stdout.
pub fn tail(output: &Output, lines: usize) -> String {
    let mut text = String::from_utf8_lossy(&output.stdout).into_owned();
    text.push_str(&String::from_utf8_lossy(&output.stderr));
    let all: Vec<&str> = text.lines().collect();
    all[all.len().saturating_sub(lines)..].join("\n")
}

pub fn write(path: &Path, contents: &str) {
    if let Some(parent) = path.parent() {
        create_dir(parent);
    }
    std::fs::write(path, contents)
        .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", path.display())));
}

pub fn create_dir(path: &Path) {
    std::fs::create_dir_all(path)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", path.display())));
}

pub fn remove_dir(path: &Path) {
    if path.exists() {
        std::fs::remove_dir_all(path)
            .unwrap_or_else(|e| fail(&format!("cannot remove {}: {e}", path.display())));
    }
}

pub fn median(values: &[f64]) -> f64 {
    let mut sorted = values.to_vec();
    sorted.sort_by(f64::total_cmp);
    match sorted.len() {
        0 => f64::NAN,
        n if n % 2 == 1 => sorted[n / 2],
        n => (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0,
    }
}
