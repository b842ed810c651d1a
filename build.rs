// Compiles the C++ core under cpp/ into a static library and links it into
// the macro crate. No build dependencies: the system compiler is driven
// directly.
//
// Each compiler process spends about half its time parsing the same standard
// headers, so the sources are compiled in as many batches as there are jobs,
// not one process per file: each batch is a generated file that includes its
// share of the sources, shared out by size so that the batches finish
// together. The sources keep to names that do not clash when included
// together (the C++ suite compiles them as one file to check it).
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

// How often the running compilers are looked at.
const POLL: Duration = Duration::from_millis(2);

// Compiler warnings are passed on to cargo, but a noisy compiler should not
// bury the rest of the build output.
const MAX_WARNING_LINES: usize = 40;

// A compiler that fails on every batch would repeat one cause many times.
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
}

fn words(value: &std::ffi::OsStr) -> Vec<OsString> {
    let mut words = Vec::new();
    for word in value.to_string_lossy().split_whitespace() {
        words.push(OsString::from(word));
    }
    words
}

// One compiler run: a generated file that includes some of the sources.
struct Batch {
    file: PathBuf,
    object: PathBuf,
    // The compiler's output.
    log: PathBuf,
    // The sources it includes, relative to cpp/src.
    sources: Vec<String>,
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

    // Cargo's own job count (`cargo build -j N`), or the machine's.
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .filter(|&n| n > 0)
        .unwrap_or_else(|| thread::available_parallelism().map_or(1, |n| n.get()));
    let batches = plan_batches(&source_dir, &sources, jobs, &out_dir.join("batch"));
    let cxx = Tool::from_env("CXX", "c++");
    let mut args: Vec<OsString> = Vec::new();
    for flag in CXX_FLAGS {
        args.push(OsString::from(flag));
    }
    args.push("-I".into());
    args.push(include_dir.into_os_string());
    args.push("-I".into());
    args.push(source_dir.into_os_string());
    if let Some(flags) = env::var_os("CXXFLAGS") {
        args.extend(words(&flags));
    }
    let outcomes = compile(&cxx, &args, &batches);
    report(&cxx, &batches, &outcomes);

    let library = out_dir.join(format!("lib{LIBRARY}.a"));
    archive(&library, &batches);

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

// Shares the sources out into at most `jobs` batches of about equal size
// (the largest source first, each to the smallest batch so far) and writes
// each batch's file into `dir`.
fn plan_batches(source_dir: &Path, sources: &[PathBuf], jobs: usize, dir: &Path) -> Vec<Batch> {
    // Largest first, by name among equals so that the plan is stable; an
    // insertion sort, as this script is compiled on every clean build and
    // the library's sorts cost more to compile than the few sources cost
    // to sort.
    let mut sized: Vec<(u64, String)> = Vec::new();
    for source in sources {
        let entry = (
            fs::metadata(source).map_or(0, |m| m.len()),
            relative_name(source_dir, source),
        );
        let mut at = sized.len();
        while at > 0
            && (sized[at - 1].0 < entry.0
                || (sized[at - 1].0 == entry.0 && sized[at - 1].1 > entry.1))
        {
            at -= 1;
        }
        sized.insert(at, entry);
    }
    let count = jobs.clamp(1, sized.len());
    let mut totals = vec![0u64; count];
    let mut shares: Vec<Vec<String>> = vec![Vec::new(); count];
    for (size, name) in sized {
        let smallest = (0..count).min_by_key(|&i| (totals[i], i)).unwrap_or(0);
        totals[smallest] += size;
        shares[smallest].push(name);
    }
    if let Err(error) = fs::create_dir_all(dir) {
        fail(&format!("cannot create {}: {error}", dir.display()));
    }
    let mut batches = Vec::new();
    for (i, names) in shares.into_iter().enumerate() {
        let file = dir.join(format!("core_{i}.cpp"));
        let mut text = String::from("// Generated by build.rs: one batch of the core's sources.\n");
        for name in &names {
            text.push_str(&format!("#include \"{name}\"\n"));
        }
        if let Err(error) = fs::write(&file, &text) {
            fail(&format!("cannot write {}: {error}", file.display()));
        }
        batches.push(Batch {
            object: file.with_extension("o"),
            log: file.with_extension("log"),
            file,
            sources: names,
        });
    }
    batches
}

// A source's path below cpp/src with `/` between its parts, as an #include
// names it (cpp/src is on the include path). A name that could not stand
// between the quotes of an #include is refused.
fn relative_name(source_dir: &Path, source: &Path) -> String {
    let relative = source.strip_prefix(source_dir).unwrap_or(source);
    let mut name = String::new();
    for part in relative.components() {
        if !name.is_empty() {
            name.push('/');
        }
        name.push_str(&part.as_os_str().to_string_lossy());
    }
    if name.contains(['"', '\\', '\n']) {
        fail(&format!("the source name {name:?} cannot be included"));
    }
    name
}

// Runs the compiler on every batch at once, and waits for all of them.
fn compile(cxx: &Tool, args: &[OsString], batches: &[Batch]) -> Vec<Outcome> {
    let mut outcomes: Vec<Option<Outcome>> = Vec::new();
    for _ in batches {
        outcomes.push(None);
    }
    let mut running: Vec<(usize, Child, String)> = Vec::new();
    for (i, batch) in batches.iter().enumerate() {
        let mut command = cxx.command();
        command
            .args(args)
            .arg("-c")
            .arg(&batch.file)
            .arg("-o")
            .arg(&batch.object);
        let shown = show(&command);
        let spawned = File::create(&batch.log).and_then(|log| {
            command
                .stdin(Stdio::null())
                .stdout(log.try_clone()?)
                .stderr(log)
                .spawn()
        });
        match spawned {
            Ok(child) => running.push((i, child, shown)),
            Err(error) => {
                outcomes[i] = Some(Outcome::NotRun {
                    command: shown,
                    error,
                })
            }
        }
    }
    while !running.is_empty() {
        let Some((k, success)) = finished(&mut running) else {
            thread::sleep(POLL);
            continue;
        };
        let (i, _, command) = running.swap_remove(k);
        outcomes[i] = Some(collect(&batches[i], success, command));
    }
    let mut done = Vec::new();
    for outcome in outcomes {
        done.push(outcome.expect("every batch ran"));
    }
    done
}

// A job that has ended: its place in `running` and whether it succeeded.
fn finished(running: &mut [(usize, Child, String)]) -> Option<(usize, bool)> {
    for (k, (_, child, _)) in running.iter_mut().enumerate() {
        match child.try_wait() {
            Ok(Some(status)) => return Some((k, status.success())),
            Ok(None) => {}
            Err(_) => return Some((k, false)),
        }
    }
    None
}

fn collect(batch: &Batch, success: bool, command: String) -> Outcome {
    let text = fs::read(&batch.log).unwrap_or_default();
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
fn report(cxx: &Tool, batches: &[Batch], outcomes: &[Outcome]) {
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
    for (batch, outcome) in batches.iter().zip(outcomes) {
        if let Outcome::Failed {
            command,
            diagnostics,
        } = outcome
        {
            failed += 1;
            let names = batch.sources.join(", ");
            if failed <= MAX_FAILURES_SHOWN {
                message.push_str(&format!(
                    "\n--- {names}\n  command: {command}\n{}\n",
                    diagnostics.trim_end()
                ));
            } else {
                more.push(names);
            }
        }
    }
    if failed > 0 {
        let mut text = format!(
            "the C++ compiler `{}` failed on {failed} of {} batches of the core's sources\n",
            cxx.program.to_string_lossy(),
            batches.len()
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

fn archive(library: &Path, batches: &[Batch]) {
    let ar = Tool::from_env("AR", "ar");
    // `ar crs` adds to an existing archive; start from nothing so that an
    // object of an earlier plan cannot linger.
    let _ = fs::remove_file(library);
    let mut command = ar.command();
    command
        .arg("crs")
        .arg(library)
        .args(batches.iter().map(|b| &b.object));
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
