// The crates the benchmarks build, laid out in the work directory: a
// snapshot of tovrel_macros (so that edits made to the tree during a run do
// not reach half of it), the reference macros, and an empty proc-macro crate.

use std::path::{Path, PathBuf};
use std::process::Command;

use crate::process::{create_dir, fail, time_ok, write, Measured};

pub struct MacroCrate {
    pub name: &'static str,
    pub dir: PathBuf,
}

impl MacroCrate {
    pub fn manifest(&self) -> PathBuf {
        self.dir.join("Cargo.toml")
    }
}

#[derive(Clone, Copy, PartialEq)]
pub enum Profile {
    Dev,
    Release,
}

impl Profile {
    pub fn name(self) -> &'static str {
        match self {
            Profile::Dev => "dev",
            Profile::Release => "release",
        }
    }
    fn output_dir(self) -> &'static str {
        match self {
            Profile::Dev => "debug",
            Profile::Release => "release",
        }
    }
}

// What the package of tovrel_macros ships, as its manifest's `include` says.
const CRATE_PARTS: &[&str] = &["build.rs", "src", "cpp/include", "cpp/src", "README.md"];

pub fn snapshot_tovrel(repo: &Path, work: &Path) -> MacroCrate {
    let dir = work.join("crates/tovrel_macros");
    for part in CRATE_PARTS {
        let from = repo.join(part);
        if from.exists() {
            copy_tree(&from, &dir.join(part));
        }
    }
    let manifest = std::fs::read_to_string(repo.join("Cargo.toml"))
        .unwrap_or_else(|e| fail(&format!("cannot read the crate's Cargo.toml: {e}")));
    write(&dir.join("Cargo.toml"), &standalone_manifest(&manifest));
    MacroCrate {
        name: "tovrel_macros",
        dir,
    }
}

// The manifest without the workspace and the dev-dependencies, which name
// crates of the repository that the snapshot does not hold.
fn standalone_manifest(manifest: &str) -> String {
    let mut out = String::new();
    let mut skipping = false;
    for line in manifest.lines() {
        let header = line.trim();
        if header.starts_with('[') {
            skipping = header == "[workspace]" || header == "[dev-dependencies]";
        }
        if !skipping {
            out.push_str(line);
            out.push('\n');
        }
    }
    out.push_str("\n[workspace]\n");
    out
}

pub fn copy_floor(bench: &Path, work: &Path) -> MacroCrate {
    let dir = work.join("crates/floor_macros");
    copy_tree(&bench.join("floor_macros/src"), &dir.join("src"));
    copy_tree(
        &bench.join("floor_macros/Cargo.toml"),
        &dir.join("Cargo.toml"),
    );
    MacroCrate {
        name: "floor_macros",
        dir,
    }
}

// The manifest of a generated proc-macro crate, a workspace of its own.
fn proc_macro_manifest(name: &str) -> String {
    format!(
        r#"[package]
name = "{name}"
version = "0.1.0"
edition = "2021"
publish = false

[lib]
proc-macro = true

[workspace]
"#
    )
}

// Writes a generated proc-macro crate below `work`: its manifest and `files`
// (path in the crate, contents).
fn write_crate(work: &Path, name: &'static str, files: &[(&str, &str)]) -> MacroCrate {
    let dir = work.join("crates").join(name);
    write(&dir.join("Cargo.toml"), &proc_macro_manifest(name));
    for (path, contents) in files {
        write(&dir.join(path), contents);
    }
    MacroCrate { name, dir }
}

const EMPTY_LIB: &str = r#"use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn corresponds(_attr: TokenStream, item: TokenStream) -> TokenStream {
    item
}
"#;

pub fn write_empty(work: &Path) -> MacroCrate {
    write_crate(work, "empty_macro", &[("src/lib.rs", EMPTY_LIB)])
}

// The least that a macro with a C++ core built by its build script costs:
// the build script compiles one C++ file that uses the two standard headers
// every core needs (`<string>`, `<vector>`) and archives it; the macro calls
// into it. No parser, so its build is the floor of that design.
const ONE_FILE_BUILD: &str = r#"use std::env;
use std::process::Command;

fn run(command: &mut Command) {
    let status = command.status().expect("running a build tool");
    assert!(status.success(), "{command:?} failed");
}

fn main() {
    let out = env::var("OUT_DIR").expect("OUT_DIR");
    let object = format!("{out}/core.o");
    let cxx = env::var("CXX").unwrap_or_else(|_| "c++".into());
    run(Command::new(cxx).args(["-std=c++17", "-O1", "-fPIC", "-c", "core.cpp", "-o", &object]));
    run(Command::new("ar").args(["crs", &format!("{out}/libcore.a"), &object]));
    println!("cargo:rerun-if-changed=core.cpp");
    println!("cargo:rustc-link-search=native={out}");
    println!("cargo:rustc-link-lib=static=core");
    println!("cargo:rustc-link-lib=dylib=stdc++");
}
"#;

const ONE_FILE_CORE: &str = r#"#include <string>
#include <vector>

extern "C" unsigned core_count(const char* text) {
  std::vector<std::string> words;
  words.emplace_back(text);
  return static_cast<unsigned>(words.size() + words[0].size());
}
"#;

const ONE_FILE_LIB: &str = r#"use proc_macro::TokenStream;

extern "C" {
    fn core_count(text: *const std::ffi::c_char) -> u32;
}

#[proc_macro_attribute]
pub fn corresponds(_attr: TokenStream, item: TokenStream) -> TokenStream {
    // SAFETY: a NUL-terminated string that outlives the call.
    let _ = unsafe { core_count(c"x".as_ptr()) };
    item
}
"#;

pub fn write_one_file_cpp(work: &Path) -> MacroCrate {
    write_crate(
        work,
        "one_file_cpp_macro",
        &[
            ("build.rs", ONE_FILE_BUILD),
            ("core.cpp", ONE_FILE_CORE),
            ("src/lib.rs", ONE_FILE_LIB),
        ],
    )
}

// `cargo build` of the crate into `target`, timed; the proc-macro library
// it leaves is at `artifact(...)`.
pub fn cargo_build(
    krate: &MacroCrate,
    target: &Path,
    profile: Profile,
    env: &[(&str, &Path)],
) -> Measured {
    let mut command = Command::new("cargo");
    command
        .arg("build")
        .arg("--quiet")
        .arg("--manifest-path")
        .arg(krate.manifest())
        .env("CARGO_TARGET_DIR", target);
    if profile == Profile::Release {
        command.arg("--release");
    }
    for (key, value) in env {
        command.env(key, value);
    }
    time_ok(&mut command, &format!("building {}", krate.name)).0
}

pub fn artifact(krate: &MacroCrate, target: &Path, profile: Profile) -> PathBuf {
    target
        .join(profile.output_dir())
        .join(format!("lib{}.so", krate.name))
}

fn copy_tree(from: &Path, to: &Path) {
    if from.is_file() {
        if let Some(parent) = to.parent() {
            create_dir(parent);
        }
        std::fs::copy(from, to).unwrap_or_else(|e| {
            fail(&format!(
                "cannot copy {} to {}: {e}",
                from.display(),
                to.display()
            ))
        });
        return;
    }
    create_dir(to);
    let entries = std::fs::read_dir(from)
        .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", from.display())));
    for entry in entries.flatten() {
        copy_tree(&entry.path(), &to.join(entry.file_name()));
    }
}
