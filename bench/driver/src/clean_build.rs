// Figure 3: `cargo build` from an empty target directory, of tovrel_macros
// (its C++ core at -O2 as build.rs compiles it, and at -O1 for comparison)
// and of an empty proc-macro crate, in the dev and the release profile.
// The builds alternate, so that a change in the machine's load falls on all
// of them alike. The last build of each is kept: the expansion figure loads
// the macros it produced.

use std::path::{Path, PathBuf};

use crate::crates::{artifact, cargo_build, MacroCrate, Profile};
use crate::process::{remove_dir, Measured};

pub struct Subject<'a> {
    pub label: &'static str,
    pub krate: &'a MacroCrate,
    pub env: Vec<(&'static str, PathBuf)>,
}

pub struct Timings {
    pub label: &'static str,
    pub profile: Profile,
    pub runs: Vec<Measured>,
    pub library: PathBuf,
}

pub fn measure(subjects: &[Subject], work: &Path, runs: usize) -> Vec<Timings> {
    let mut out = Vec::new();
    for profile in [Profile::Dev, Profile::Release] {
        let first = out.len();
        for subject in subjects {
            let target = target_dir(work, subject, profile);
            out.push(Timings {
                label: subject.label,
                profile,
                runs: Vec::new(),
                library: artifact(subject.krate, &target, profile),
            });
        }
        for _ in 0..runs {
            for (i, subject) in subjects.iter().enumerate() {
                let target = target_dir(work, subject, profile);
                remove_dir(&target);
                let env: Vec<(&str, &Path)> =
                    subject.env.iter().map(|(k, v)| (*k, v.as_path())).collect();
                let measured = cargo_build(subject.krate, &target, profile, &env);
                out[first + i].runs.push(measured);
            }
        }
    }
    out
}

fn target_dir(work: &Path, subject: &Subject, profile: Profile) -> PathBuf {
    let name: String = subject
        .label
        .chars()
        .map(|c| if c.is_ascii_alphanumeric() { c } else { '_' })
        .collect();
    work.join("clean")
        .join(format!("{name}-{}", profile.name()))
}
