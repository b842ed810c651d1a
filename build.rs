// Compiles the C++ core under cpp/ into a static library and links it into
// the macro crate. No build dependencies: the system compiler is driven
// directly, one process per translation unit, several at a time, the largest
// first so that the last one to finish is short.
//
// Every translation unit spends about half of its time parsing the same
// standard headers, so the first job compiles them into a precompiled header
// while the other jobs start on the largest units without it; the rest use
// it. Where the compiler cannot make or use one, the units are compiled as
// they are: the header only ever saves time.
//
// This script is itself compiled at the start of every clean build, before
// anything else of the crate can start, so it keeps to plain code: child
// processes polled from one thread, their output in files.

use std::env;
use std::ffi::OsString;
use std::fs::{self, File};
use std::path::{Path, PathBuf};
use std::process::{self, Child, Command, Stdio};
use std::thread;
use std::time::Duration;

// -O1 rather than -O2: a clean build is shorter by a good part, and each
// expansion in a user's compile slower by a few microseconds. The words of
// $CXXFLAGS come after these, so `CXXFLAGS=-O2` overrides it.
const CXX_FLAGS: &[&str] = &[
    "-std=c++17",
    "-O1",
    "-fPIC",
    "-fno-exceptions",
    "-fno-rtti",
    "-Wall",
    "-Wextra",
    "-pipe",
];

// The generated header that includes the standard headers the core uses;
// the compiler finds its precompiled form beside it.
const STD_HEADER: &str = "tovrel_std.h";
const STD_HEADER_PCH: &str = "tovrel_std.h.gch";

// How often the running compilers are looked at.
const POLL: Duration = Duration::from_millis(2);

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
        let mut words = words(&value);
        if words.is_empty() {
            words.push(default.into());
        }
        Tool {
            program: words.remove(0),
            args: words,
            env_var,
        }
    }

    fn command(&self) -> Command {
        let mut command = Command::new(&self.program);
        command.args(&self.args);
        command
    }

    // A compiler cache cannot cache a unit compiled with a precompiled
    // header: behind one, the header would cost every build its hits.
    fn is_cache(&self) -> bool {
        Path::new(&self.program)
            .file_name()
            .is_some_and(|name| name.to_string_lossy().contains("ccache"))
    }
}

fn words(value: &std::ffi::OsStr) -> Vec<OsString> {
    value
        .to_string_lossy()
        .split_whitespace()
        .map(OsString::from)
        .collect()
}

struct Unit {
    source: PathBuf,
    object: PathBuf,
    // The compiler's output.
    log: PathBuf,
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
    println!("cargo:rerun-if-env-changed=CXXFLAGS");
    println!("cargo:rerun-if-env-changed=AR");
    println!("cargo:rerun-if-changed={}", include_dir.display());
    println!("cargo:rerun-if-changed={}", source_dir.display());

    let mut sources = Vec::new();
    let mut headers = Vec::new();
    collect_files(&source_dir, &mut sources, &mut headers);
    collect_files(&include_dir, &mut Vec::new(), &mut headers);
    for file in sources.iter().chain(headers.iter()) {
        println!("cargo:rerun-if-changed={}", file.display());
    }
    if sources.is_empty() {
        fail(&format!(
            "no C++ sources found under {}",
            source_dir.display()
        ));
    }
    // Largest first, by name among equals so that the order is stable.
    let mut sized: Vec<(u64, PathBuf)> = sources
        .iter()
        .map(|source| (fs::metadata(source).map_or(0, |m| m.len()), source.clone()))
        .collect();
    sized.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(&b.1)));

    let object_dir = out_dir.join("obj");
    let units: Vec<Unit> = sized
        .into_iter()
        .map(|(_, source)| {
            let relative = source.strip_prefix(&source_dir).unwrap_or(&source);
            let object = object_dir.join(relative).with_extension("o");
            Unit {
                log: object.with_extension("log"),
                source,
                object,
            }
        })
        .collect();

    let cxx = Tool::from_env("CXX", "c++");
    let mut args: Vec<OsString> = CXX_FLAGS.iter().map(OsString::from).collect();
    args.push("-I".into());
    args.push(include_dir.into_os_string());
    args.push("-I".into());
    args.push(source_dir.into_os_string());
    if let Some(flags) = env::var_os("CXXFLAGS") {
        args.extend(words(&flags));
    }
    let jobs = thread::available_parallelism().map_or(1, |n| n.get());
    // With a job for every unit, none would wait for the header.
    let std_header = if cxx.is_cache() || units.len() < jobs {
        None
    } else {
        write_std_header(&out_dir.join("pch"), &sources, &headers)
    };
    let mut build = Build {
        cxx: &cxx,
        args: &args,
        std_header: std_header.as_deref(),
        pch: Pch::Unusable,
        running: Vec::new(),
        outcomes: (0..units.len()).map(|_| None).collect(),
    };
    build.run(&units, jobs);
    let outcomes: Vec<Outcome> = build
        .outcomes
        .into_iter()
        .map(|o| o.expect("every unit ran"))
        .collect();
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

// Writes a header of every standard header that the core's files include;
// None if there is none or it cannot be written.
fn write_std_header(dir: &Path, sources: &[PathBuf], headers: &[PathBuf]) -> Option<PathBuf> {
    let mut text = String::from("// Generated by build.rs: the standard headers of the core.\n");
    let mut any = false;
    for file in sources.iter().chain(headers) {
        let Ok(source) = fs::read_to_string(file) else {
            continue;
        };
        for line in source.lines() {
            let Some(rest) = line.trim_start().strip_prefix("#include <") else {
                continue;
            };
            // The standard library's own names: no directories.
            let name = rest.split('>').next().unwrap_or("");
            let plain = name
                .bytes()
                .all(|b| b.is_ascii_alphanumeric() || b == b'_' || b == b'.');
            let include = format!("#include <{name}>\n");
            if !name.is_empty() && plain && !text.contains(&include) {
                text.push_str(&include);
                any = true;
            }
        }
    }
    let header = dir.join(STD_HEADER);
    let _ = fs::remove_file(dir.join(STD_HEADER_PCH));
    if !any || fs::create_dir_all(dir).is_err() || fs::write(&header, text).is_err() {
        return None;
    }
    Some(header)
}

enum Pch {
    Pending,
    Ready,
    Unusable,
}

// What a running compiler is making.
enum Job {
    Header,
    // The unit's index, and whether it was given the precompiled header.
    Unit(usize, bool),
}

struct Build<'a> {
    cxx: &'a Tool,
    // Our flags, the include directories, then the words of $CXXFLAGS.
    args: &'a [OsString],
    // The generated header, if its precompiled form is to be made.
    std_header: Option<&'a Path>,
    pch: Pch,
    running: Vec<(Job, Child, String)>,
    outcomes: Vec<Option<Outcome>>,
}

impl Build<'_> {
    fn run(&mut self, units: &[Unit], jobs: usize) {
        if let Some(header) = self.std_header {
            let mut command = self.cxx.command();
            command
                .args(self.args)
                .arg("-x")
                .arg("c++-header")
                .arg(header)
                .arg("-o")
                .arg(header.with_file_name(STD_HEADER_PCH))
                .stdout(Stdio::null())
                .stderr(Stdio::null());
            if let Ok(child) = command.spawn() {
                self.running.push((Job::Header, child, String::new()));
                self.pch = Pch::Pending;
            }
        }
        // Units to compile again without the header: it must never be the
        // reason that a build fails.
        let mut retry: Vec<usize> = Vec::new();
        let mut next = 0;
        loop {
            while self.running.len() < jobs.max(1) {
                if let Some(i) = retry.pop() {
                    self.start(units, i, false);
                } else if next < units.len() {
                    let with_pch = matches!(self.pch, Pch::Ready);
                    self.start(units, next, with_pch);
                    next += 1;
                } else {
                    break;
                }
            }
            if self.running.is_empty() {
                break;
            }
            let Some(k) = self.finished() else {
                thread::sleep(POLL);
                continue;
            };
            let (job, _, command) = self.running.swap_remove(k.0);
            match job {
                Job::Header => {
                    self.pch = if k.1 { Pch::Ready } else { Pch::Unusable };
                }
                Job::Unit(i, with_pch) => {
                    let outcome = collect(&units[i], k.1, command);
                    if with_pch && !matches!(outcome, Outcome::Compiled { .. }) {
                        retry.push(i);
                    } else {
                        self.outcomes[i] = Some(outcome);
                    }
                }
            }
        }
    }

    fn start(&mut self, units: &[Unit], i: usize, with_pch: bool) {
        let unit = &units[i];
        if let Some(parent) = unit.object.parent() {
            if let Err(error) = fs::create_dir_all(parent) {
                fail(&format!("cannot create {}: {error}", parent.display()));
            }
        }
        let mut command = self.cxx.command();
        command.args(self.args);
        if let (true, Some(header)) = (with_pch, self.std_header) {
            command.arg("-include").arg(header);
        }
        command
            .arg("-c")
            .arg(&unit.source)
            .arg("-o")
            .arg(&unit.object);
        let shown = show(&command);
        let spawned = File::create(&unit.log).and_then(|log| {
            command
                .stdin(Stdio::null())
                .stdout(log.try_clone()?)
                .stderr(log)
                .spawn()
        });
        match spawned {
            Ok(child) => self.running.push((Job::Unit(i, with_pch), child, shown)),
            Err(error) => {
                self.outcomes[i] = Some(Outcome::NotRun {
                    command: shown,
                    error,
                })
            }
        }
    }

    // A job that has ended: its place in `running` and whether it succeeded.
    fn finished(&mut self) -> Option<(usize, bool)> {
        for (k, (_, child, _)) in self.running.iter_mut().enumerate() {
            match child.try_wait() {
                Ok(Some(status)) => return Some((k, status.success())),
                Ok(None) => {}
                Err(_) => return Some((k, false)),
            }
        }
        None
    }
}

fn collect(unit: &Unit, success: bool, command: String) -> Outcome {
    let text = fs::read(&unit.log).unwrap_or_default();
    let text = String::from_utf8_lossy(&text).into_owned();
    if success {
        Outcome::Compiled { warnings: text }
    } else {
        Outcome::Failed {
            command,
            diagnostics: text,
        }
    }
}

// Stops the build on the first kind of failure found, with one message;
// otherwise passes the compiler's warnings on, capped.
fn report(cxx: &Tool, units: &[Unit], outcomes: &[Outcome]) {
    let advice = format!(
        "Set {} to a C++17 compiler to use another one, for example `{}=clang++ cargo build`.",
        cxx.env_var, cxx.env_var
    );
    for outcome in outcomes {
        if let Outcome::NotRun { command, error } = outcome {
            fail(&format!(
                "could not run the C++ compiler `{}`: {error}\n  tried: {command}\n{advice}",
                cxx.program.to_string_lossy()
            ));
        }
    }
    let mut message = String::new();
    let mut failed = 0;
    let mut more = Vec::new();
    for (unit, outcome) in units.iter().zip(outcomes) {
        if let Outcome::Failed {
            command,
            diagnostics,
        } = outcome
        {
            failed += 1;
            if failed <= MAX_FAILURES_SHOWN {
                message.push_str(&format!(
                    "\n--- {}\n  command: {command}\n{}\n",
                    unit.source.display(),
                    diagnostics.trim_end()
                ));
            } else {
                more.push(unit.source.display().to_string());
            }
        }
    }
    if failed > 0 {
        let mut text = format!(
            "the C++ compiler `{}` failed on {failed} of {} source files of the core\n",
            cxx.program.to_string_lossy(),
            units.len()
        );
        text.push_str(&message);
        if !more.is_empty() {
            text.push_str(&format!("\n--- failed as well: {}\n", more.join(", ")));
        }
        text.push('\n');
        text.push_str(&advice);
        fail(&text);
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
