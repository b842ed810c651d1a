//! The benchmarks of tovrel_macros, from one command (bench/run), printed as
//! one table: the cost of the expansions in a user's compile, the core's
//! throughput, and the cost of a clean build, each against its floor.
//!
//!   tovrel_bench --repo DIR --core-bench-o2 BIN --core-bench-o1 BIN
//!                [--functions N] [--runs N] [--build-runs N] [--keep]

mod clean_build;
mod core;
mod crates;
mod expansion;
mod generate;
mod instructions;
mod process;
mod report;

use std::path::{Path, PathBuf};

use crates::Profile;
use generate::Attribute;
use process::fail;

struct Options {
    repo: PathBuf,
    core_bench_o2: PathBuf,
    core_bench_o1: PathBuf,
    functions: usize,
    runs: usize,
    build_runs: usize,
    keep: bool,
}

const USAGE: &str = "usage: tovrel_bench --repo DIR --core-bench-o2 BIN --core-bench-o1 BIN \
                     [--functions N] [--runs N] [--build-runs N] [--keep]";

fn options() -> Options {
    let mut o = Options {
        repo: PathBuf::new(),
        core_bench_o2: PathBuf::new(),
        core_bench_o1: PathBuf::new(),
        functions: 2000,
        runs: 7,
        build_runs: 3,
        keep: false,
    };
    let mut args = std::env::args().skip(1);
    while let Some(arg) = args.next() {
        if arg == "--keep" {
            o.keep = true;
            continue;
        }
        let value = args.next().unwrap_or_else(|| fail(USAGE));
        let number = || value.parse::<usize>().unwrap_or_else(|_| fail(USAGE));
        match arg.as_str() {
            "--repo" => o.repo = PathBuf::from(&value),
            "--core-bench-o2" => o.core_bench_o2 = PathBuf::from(&value),
            "--core-bench-o1" => o.core_bench_o1 = PathBuf::from(&value),
            "--functions" => o.functions = number().max(2),
            "--runs" => o.runs = number().max(1),
            "--build-runs" => o.build_runs = number().max(1),
            _ => fail(USAGE),
        }
    }
    if o.repo.as_os_str().is_empty() || o.core_bench_o2.as_os_str().is_empty() {
        fail(USAGE);
    }
    o
}

const IDENTITY: Attribute = Attribute {
    use_line: "use floor_macros::identity;",
    line: "#[identity({})]",
};
const REBUILD: Attribute = Attribute {
    use_line: "use floor_macros::rebuild;",
    line: "#[rebuild({})]",
};
const REBUILD_DOCUMENTED: Attribute = Attribute {
    use_line: "use floor_macros::rebuild_documented;",
    line: "#[rebuild_documented({})]",
};
const CORRESPONDS: Attribute = Attribute {
    use_line: "use tovrel_macros::corresponds;",
    line: "#[corresponds({})]",
};

fn main() {
    let o = options();
    let work = std::env::temp_dir().join(format!("tovrel-bench-{}", std::process::id()));
    process::remove_dir(&work);
    process::create_dir(&work);
    let header = report::Header::now(o.functions);

    let functions = generate::functions(o.functions, 0x7e57_ab1e);
    let sources = write_sources(&work, &functions);
    let records = work.join("functions.txt");
    process::write(&records, &generate::function_records(&functions));

    let tovrel = crates::snapshot_tovrel(&o.repo, &work);
    let floor = crates::copy_floor(&o.repo.join("bench"), &work);
    let empty = crates::write_empty(&work);
    let one_file = crates::write_one_file_cpp(&work);

    eprintln!("bench: clean builds ({} runs each)", o.build_runs);
    let subjects = [
        clean_build::Subject {
            label: "tovrel_macros",
            krate: &tovrel,
            env: Vec::new(),
        },
        clean_build::Subject {
            label: "tovrel_macros, core -O2",
            krate: &tovrel,
            env: vec![("CXXFLAGS", PathBuf::from("-O2"))],
        },
        clean_build::Subject {
            label: "one-file C++ core crate",
            krate: &one_file,
            env: Vec::new(),
        },
        clean_build::Subject {
            label: "empty proc-macro crate",
            krate: &empty,
            env: Vec::new(),
        },
    ];
    let builds = clean_build::measure(&subjects, &work, o.build_runs);
    let library = |label: &str, profile: Profile| -> PathBuf {
        let found = builds
            .iter()
            .find(|b| b.label == label && b.profile == profile);
        found
            .map(|b| b.library.clone())
            .unwrap_or_else(|| fail("a clean build is missing"))
    };

    let floor_target = work.join("floor-target");
    let floor_dev = build_floor(&floor, &floor_target, Profile::Dev);
    let floor_opt = build_floor(&floor, &floor_target, Profile::Release);
    let variants = variants(
        &sources,
        [&floor_dev, &floor_opt],
        [
            library("tovrel_macros", Profile::Dev),
            library("tovrel_macros", Profile::Release),
            library("tovrel_macros, core -O2", Profile::Dev),
        ],
    );
    eprintln!(
        "bench: type-checking {} variants ({} runs each)",
        variants.len(),
        o.runs
    );
    let expansion = expansion::measure(&variants, &work, o.runs);
    let counts = if instructions::available() {
        eprintln!("bench: counting the macros' instructions (callgrind)");
        instructions::measure(&variants, &work)
    } else {
        eprintln!("bench: valgrind is not installed: no instruction counts");
        Vec::new()
    };

    eprintln!("bench: the core alone");
    let core_o2 = core::measure(&o.core_bench_o2, &records, 5);
    let core_o1 = (!o.core_bench_o1.as_os_str().is_empty())
        .then(|| core::measure(&o.core_bench_o1, &records, 5));

    report::print(&report::Results {
        header,
        variants: &variants,
        expansion: &expansion,
        instructions: &counts,
        core_o2: &core_o2,
        core_o1: core_o1.as_ref(),
        builds: &builds,
    });
    if o.keep {
        eprintln!("bench: kept {}", work.display());
    } else {
        process::remove_dir(&work);
    }
}

struct Sources {
    plain: PathBuf,
    identity: PathBuf,
    rebuild: PathBuf,
    documented: PathBuf,
    corresponds: PathBuf,
}

fn write_sources(work: &Path, functions: &[generate::Function]) -> Sources {
    let write = |name: &str, attribute: Option<&Attribute>| {
        let path = work.join("gen").join(name);
        process::write(&path, &generate::crate_source(functions, attribute));
        path
    };
    Sources {
        plain: write("plain.rs", None),
        identity: write("identity.rs", Some(&IDENTITY)),
        rebuild: write("rebuild.rs", Some(&REBUILD)),
        documented: write("documented.rs", Some(&REBUILD_DOCUMENTED)),
        corresponds: write("corresponds.rs", Some(&CORRESPONDS)),
    }
}

fn build_floor(floor: &crates::MacroCrate, target: &Path, profile: Profile) -> PathBuf {
    crates::cargo_build(floor, target, profile, &[]);
    crates::artifact(floor, target, profile)
}

// A, then B, R, D, C with the macros as a user's build compiles them, C with
// the core at -O1, and R, C with the macros' Rust optimised (B has no code
// of its own to optimise: its cost is the compiler's).
fn variants(
    s: &Sources,
    [floor_dev, floor_opt]: [&PathBuf; 2],
    [tovrel_dev, tovrel_opt, tovrel_o2]: [PathBuf; 3],
) -> Vec<expansion::Variant> {
    let v = |key, label: &str, source: &PathBuf, externs| expansion::Variant {
        key,
        label: label.to_string(),
        source: source.clone(),
        externs,
    };
    let floor = |path: &PathBuf| vec![("floor_macros", path.clone())];
    let tovrel = |path: PathBuf| vec![("tovrel_macros", path)];
    vec![
        v("A", "A", &s.plain, Vec::new()),
        v("B", "B", &s.identity, floor(floor_dev)),
        v("R", "R", &s.rebuild, floor(floor_dev)),
        v("D", "D", &s.documented, floor(floor_dev)),
        v("C", "C", &s.corresponds, tovrel(tovrel_dev)),
        v("C2", "C, core -O2", &s.corresponds, tovrel(tovrel_o2)),
        v("Ropt", "R, opt macro", &s.rebuild, floor(floor_opt)),
        v("Copt", "C, opt macro", &s.corresponds, tovrel(tovrel_opt)),
    ]
}
