// Helpers shared by the integration tests.
#![allow(dead_code)]

pub mod json;
pub mod rustc_run;

use std::fs;
use std::path::{Path, PathBuf};
use std::time::SystemTime;

/// The manual site the documentation line links to.
pub const MANUAL_BASE: &str = "https://manual.tovrel.dev";

pub fn manifest_dir() -> PathBuf {
    PathBuf::from(env!("CARGO_MANIFEST_DIR"))
}

/// A directory of this test run's own under cargo's scratch space.
pub fn scratch_dir(name: &str) -> PathBuf {
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join(name);
    fs::create_dir_all(&dir).unwrap_or_else(|e| panic!("creating {}: {e}", dir.display()));
    dir
}

/// The `.rs` fixtures of a directory, in name order; at least one.
pub fn fixtures_in(dir: &Path) -> Vec<PathBuf> {
    let mut fixtures: Vec<PathBuf> = fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("reading {}: {e}", dir.display()))
        .flatten()
        .map(|entry| entry.path())
        .filter(|path| path.extension().is_some_and(|e| e == "rs"))
        .collect();
    fixtures.sort();
    assert!(!fixtures.is_empty(), "no fixtures in {}", dir.display());
    fixtures
}

/// `TOVREL_BLESS=1` rewrites expected files from the actual output.
pub fn blessing() -> bool {
    std::env::var_os("TOVREL_BLESS").is_some_and(|v| v == "1")
}

/// Compares `actual` with the file at `expected`; returns a description of
/// the difference, or None. With blessing on, writes the file instead.
pub fn compare_with_file(expected: &Path, actual: &str) -> Option<String> {
    if blessing() {
        fs::write(expected, actual)
            .unwrap_or_else(|e| panic!("writing {}: {e}", expected.display()));
        return None;
    }
    let wanted = fs::read_to_string(expected).unwrap_or_else(|e| {
        panic!(
            "reading {}: {e} (TOVREL_BLESS=1 writes it)",
            expected.display()
        )
    });
    if wanted == actual {
        return None;
    }
    let mut report = format!(
        "{} differs (TOVREL_BLESS=1 rewrites it):\n",
        expected.display()
    );
    let (wanted_lines, actual_lines): (Vec<&str>, Vec<&str>) =
        (wanted.lines().collect(), actual.lines().collect());
    for i in 0..wanted_lines.len().max(actual_lines.len()) {
        let (w, a) = (wanted_lines.get(i), actual_lines.get(i));
        if w != a {
            report.push_str(&format!(
                "  line {}:\n    expected: {}\n    actual:   {}\n",
                i + 1,
                w.copied().unwrap_or("<none>"),
                a.copied().unwrap_or("<none>")
            ));
        }
    }
    Some(report)
}

/// The target directory's profile directory (`target/debug`), found from
/// the running test binary, which cargo puts in its `deps` directory.
pub fn profile_dir() -> PathBuf {
    let exe = std::env::current_exe().expect("current_exe");
    let deps = exe.parent().expect("the test binary has a directory");
    deps.parent().expect("deps has a parent").to_path_buf()
}

/// The macro library that cargo built for this test run: the newest
/// `libtovrel_macros-*.so` next to the test binary.
pub fn macro_library() -> PathBuf {
    let deps = profile_dir().join("deps");
    let newest = fs::read_dir(&deps)
        .unwrap_or_else(|e| panic!("reading {}: {e}", deps.display()))
        .flatten()
        .filter(|entry| {
            let name = entry.file_name();
            let name = name.to_string_lossy();
            name.starts_with("libtovrel_macros-") && name.ends_with(".so")
        })
        .max_by_key(|entry| {
            entry
                .metadata()
                .and_then(|m| m.modified())
                .unwrap_or(SystemTime::UNIX_EPOCH)
        });
    match newest {
        Some(entry) => entry.path(),
        None => panic!("no libtovrel_macros-*.so in {}", deps.display()),
    }
}
