// Compiles the C++ core under cpp/ into a static library and links it into
// the macro crate. No build dependencies: the system compiler is driven
// directly, one process per translation unit, several at a time.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

const CXX_FLAGS: &[&str] = &[
    "-std=c++17",
    "-O2",
    "-fPIC",
    "-fno-exceptions",
    "-fno-rtti",
    "-Wall",
    "-Wextra",
];

// Compiler warnings are passed on to cargo, but a noisy compiler should not
// bury the rest of the build output.
const MAX_WARNING_LINES: usize = 40;

// A compiler that fails on every file would repeat one cause many times.
const MAX_FAILURES_SHOWN: usize = 3;

const LIBRARY: &str = "tovrel_core";

struct Tool {
    program: OsString,
    args: Vec<OsString>,
    env_var: &'static str,
}

impl Tool {
    // `CXX="ccache g++"` is honoured: the first word is the program.
    fn from_env(env_var: &'static str, default: &str) -> Tool {
        let value = env::var_os(env_var)
            .filter(|v| !v.is_empty())
            .unwrap_or_else(|| default.into());
        let text = value.to_string_lossy().into_owned();
        let mut words = text.split_whitespace().map(OsString::from);
        match words.next() {
            Some(program) => Tool {
                program,
                args: words.collect(),
                env_var,
            },
            None => Tool {
                program: default.into(),
                args: Vec::new(),
                env_var,
            },
        }
    }

    fn command(&self) -> Command {
        let mut command = Command::new(&self.program);
        command.args(&self.args);
        command
    }
}

struct Unit {
    source: PathBuf,
    object: PathBuf,
}

enum Outcome {
    Compiled {
        warnings: String,
    },
    Failed {
        command: String,
        diagnostics: String,
    },
    NotRun {
        command: String,
        error: std::io::Error,
    },
}

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let include_dir = root.join("cpp/include");
    let source_dir = root.join("cpp/src");

    println!("cargo:rerun-if-env-changed=CXX");
    println!("cargo:rerun-if-env-changed=AR");
    println!("cargo:rerun-if-changed={}", include_dir.display());
    println!("cargo:rerun-if-changed={}", source_dir.display());

    let mut sources = Vec::new();
    let mut headers = Vec::new();
    collect_files(&source_dir, &mut sources, &mut headers);
    collect_files(&include_dir, &mut Vec::new(), &mut headers);
    sources.sort();
    for file in sources.iter().chain(headers.iter()) {
        println!("cargo:rerun-if-changed={}", file.display());
    }
    if sources.is_empty() {
        fail(&format!(
            "no C++ sources found under {}",
            source_dir.display()
        ));
    }

    let object_dir = out_dir.join("obj");
    let units: Vec<Unit> = sources
        .iter()
        .map(|source| {
            let relative = source.strip_prefix(&source_dir).unwrap_or(source);
            Unit {
                source: source.clone(),
                object: object_dir.join(relative).with_extension("o"),
            }
        })
        .collect();

    let cxx = Tool::from_env("CXX", "c++");
    let include_args = [
        OsString::from("-I"),
        include_dir.into_os_string(),
        OsString::from("-I"),
        source_dir.into_os_string(),
    ];
    let outcomes = compile_all(&cxx, &include_args, &units);
    report(&cxx, &units, &outcomes);

    let library = out_dir.join(format!("lib{LIBRARY}.a"));
    archive(&library, &units);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIBRARY}");
    println!("cargo:rustc-link-lib=dylib=stdc++");
    // A shared library may be linked with undefined symbols; the compiler
    // would then fail to load the macro with an unhelpful message. Make the
    // linker report a symbol that the core lacks.
    println!("cargo:rustc-link-arg=-Wl,-z,defs");
}

// Every *.cpp below `dir` is a source; every other file a header that can
// change the build.
fn collect_files(dir: &Path, sources: &mut Vec<PathBuf>, headers: &mut Vec<PathBuf>) {
    let mut pending = vec![dir.to_path_buf()];
    while let Some(dir) = pending.pop() {
        let entries = match fs::read_dir(&dir) {
            Ok(entries) => entries,
            Err(error) => fail(&format!("cannot read {}: {error}", dir.display())),
        };
        for entry in entries.flatten() {
            let path = entry.path();
            let Ok(file_type) = entry.file_type() else {
                continue;
            };
            if file_type.is_dir() {
                println!("cargo:rerun-if-changed={}", path.display());
                pending.push(path);
            } else if path.extension().is_some_and(|e| e == "cpp") {
                sources.push(path);
            } else if path
                .extension()
                .is_some_and(|e| e == "h" || e == "hpp" || e == "def")
            {
                headers.push(path);
            }
        }
    }
}

fn compile_all(cxx: &Tool, include_args: &[OsString], units: &[Unit]) -> Vec<Outcome> {
    let jobs = thread::available_parallelism()
        .map_or(1, |n| n.get())
        .min(units.len())
        .max(1);
    let next = AtomicUsize::new(0);
    let results: Mutex<Vec<Option<Outcome>>> = Mutex::new((0..units.len()).map(|_| None).collect());
    thread::scope(|scope| {
        for _ in 0..jobs {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                if i >= units.len() {
                    break;
                }
                let outcome = compile(cxx, include_args, &units[i]);
                results.lock().unwrap()[i] = Some(outcome);
            });
        }
    });
    results
        .into_inner()
        .unwrap()
        .into_iter()
        .map(|o| o.expect("every unit ran"))
        .collect()
}

fn compile(cxx: &Tool, include_args: &[OsString], unit: &Unit) -> Outcome {
    if let Some(parent) = unit.object.parent() {
        if let Err(error) = fs::create_dir_all(parent) {
            fail(&format!("cannot create {}: {error}", parent.display()));
        }
    }
    let mut command = cxx.command();
    command
        .args(CXX_FLAGS)
        .args(include_args)
        .arg("-c")
        .arg(&unit.source)
        .arg("-o")
        .arg(&unit.object);
    match command.output() {
        Ok(Output {
            status,
            stdout,
            stderr,
        }) => {
            let mut text = String::from_utf8_lossy(&stdout).into_owned();
            text.push_str(&String::from_utf8_lossy(&stderr));
            if status.success() {
                Outcome::Compiled { warnings: text }
            } else {
                Outcome::Failed {
                    command: show(&command),
                    diagnostics: text,
                }
            }
        }
        Err(error) => Outcome::NotRun {
            command: show(&command),
            error,
        },
    }
}

// Stops the build on the first kind of failure found, with one message;
// otherwise passes the compiler's warnings on, capped.
fn report(cxx: &Tool, units: &[Unit], outcomes: &[Outcome]) {
    let advice = format!(
        "Set {} to a C++17 compiler to use another one, for example `{}=clang++ cargo build`.",
        cxx.env_var, cxx.env_var
    );
    if let Some((command, error)) = outcomes.iter().find_map(|o| match o {
        Outcome::NotRun { command, error } => Some((command, error)),
        _ => None,
    }) {
        fail(&format!(
            "could not run the C++ compiler `{}`: {error}\n  tried: {command}\n{advice}",
            cxx.program.to_string_lossy()
        ));
    }
    let failed: Vec<(&Unit, &String, &String)> = units
        .iter()
        .zip(outcomes)
        .filter_map(|(unit, o)| match o {
            Outcome::Failed {
                command,
                diagnostics,
            } => Some((unit, command, diagnostics)),
            _ => None,
        })
        .collect();
    if !failed.is_empty() {
        let mut message = format!(
            "the C++ compiler `{}` failed on {} of {} source files of the core\n",
            cxx.program.to_string_lossy(),
            failed.len(),
            units.len()
        );
        for (unit, command, diagnostics) in failed.iter().take(MAX_FAILURES_SHOWN) {
            message.push_str(&format!(
                "\n--- {}\n  command: {command}\n{}\n",
                unit.source.display(),
                diagnostics.trim_end()
            ));
        }
        let more: Vec<String> = failed
            .iter()
            .skip(MAX_FAILURES_SHOWN)
            .map(|(unit, _, _)| unit.source.display().to_string())
            .collect();
        if !more.is_empty() {
            message.push_str(&format!("\n--- failed as well: {}\n", more.join(", ")));
        }
        message.push('\n');
        message.push_str(&advice);
        fail(&message);
    }

    let mut shown = 0;
    let mut hidden = 0;
    for outcome in outcomes {
        if let Outcome::Compiled { warnings } = outcome {
            for line in warnings.lines().filter(|l| !l.trim().is_empty()) {
                if shown < MAX_WARNING_LINES {
                    println!("cargo:warning={line}");
                    shown += 1;
                } else {
                    hidden += 1;
                }
            }
        }
    }
    if hidden > 0 {
        println!(
            "cargo:warning=... {hidden} more lines of C++ compiler output; build cpp/ with cmake to see all"
        );
    }
}

fn archive(library: &Path, units: &[Unit]) {
    let ar = Tool::from_env("AR", "ar");
    // `ar crs` adds to an existing archive; start from nothing so that an
    // object of a deleted source cannot linger.
    let _ = fs::remove_file(library);
    let mut command = ar.command();
    command
        .arg("crs")
        .arg(library)
        .args(units.iter().map(|u| &u.object));
    match command.output() {
        Ok(output) if output.status.success() => {}
        Ok(output) => fail(&format!(
            "the archiver failed\n  command: {}\n{}{}\nSet AR to another archiver to use it.",
            show(&command),
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        )),
        Err(error) => fail(&format!(
            "could not run the archiver `{}`: {error}\n  tried: {}\nSet AR to an archiver (for example `AR=llvm-ar`).",
            ar.program.to_string_lossy(),
            show(&command)
        )),
    }
}

fn show(command: &Command) -> String {
    let mut text = command.get_program().to_string_lossy().into_owned();
    for arg in command.get_args() {
        text.push(' ');
        text.push_str(&arg.to_string_lossy());
    }
    text
}

fn fail(message: &str) -> ! {
    eprintln!("error: building the C++ core of tovrel_macros: {message}");
    process::exit(1);
}
