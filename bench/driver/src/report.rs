// The table bench/run prints.

use std::process::Command;

use crate::clean_build;
use crate::core::CoreFigures;
use crate::crates::Profile;
use crate::expansion::{self, Variant};
use crate::instructions;
use crate::process::{median, run, Measured};

pub struct Header {
    functions: usize,
    cores: usize,
    load: String,
    rustc: String,
    cxx: String,
}

impl Header {
    // Taken at the start, before the benchmarks load the machine.
    pub fn now(functions: usize) -> Header {
        let first_line = |program: &str, arg: &str| {
            let output = run(Command::new(program).arg(arg));
            String::from_utf8_lossy(&output.stdout)
                .lines()
                .next()
                .unwrap_or("?")
                .to_string()
        };
        let load = std::fs::read_to_string("/proc/loadavg")
            .ok()
            .and_then(|text| text.split_whitespace().next().map(str::to_string))
            .unwrap_or_else(|| "?".to_string());
        Header {
            functions,
            cores: std::thread::available_parallelism().map_or(1, |n| n.get()),
            load,
            rustc: first_line("rustc", "-V"),
            cxx: first_line(
                &std::env::var("CXX").unwrap_or_else(|_| "c++".to_string()),
                "--version",
            ),
        }
    }
}

pub struct Results<'a> {
    pub header: Header,
    pub variants: &'a [Variant],
    pub expansion: &'a [expansion::Timings],
    pub instructions: &'a [instructions::Count],
    pub core_o2: &'a CoreFigures,
    pub core_o1: Option<&'a CoreFigures>,
    pub builds: &'a [clean_build::Timings],
}

pub fn print(r: &Results) {
    let h = &r.header;
    println!();
    println!(
        "tovrel_macros benchmarks: {} cores, load average {} at the start",
        h.cores, h.load
    );
    println!("{}; {}", h.rustc, h.cxx);
    print_expansion(r);
    print_instructions(r);
    print_core(r);
    print_clean_build(r);
    print_opt_levels(r);
}

// A variant's figures: medians of processor time, wall time and the
// expansion pass over its runs.
struct VariantFigures {
    cpu: f64,
    cpu_min: f64,
    wall: f64,
    pass: Option<f64>,
    pass_min: Option<f64>,
}

fn variant(r: &Results, key: &str) -> Option<VariantFigures> {
    let i = r.variants.iter().position(|v| v.key == key)?;
    let t = &r.expansion[i];
    Some(VariantFigures {
        cpu: median(&cpu_of(&t.runs)),
        cpu_min: cpu_of(&t.runs).into_iter().fold(f64::INFINITY, f64::min),
        wall: median(&wall_of(&t.runs)),
        pass: (!t.expand_pass.is_empty()).then(|| median(&t.expand_pass)),
        pass_min: (!t.expand_pass.is_empty())
            .then(|| t.expand_pass.iter().copied().fold(f64::INFINITY, f64::min)),
    })
}

fn cpu_of(runs: &[Measured]) -> Vec<f64> {
    runs.iter().map(|m| m.cpu).collect()
}

fn wall_of(runs: &[Measured]) -> Vec<f64> {
    runs.iter().map(|m| m.wall).collect()
}

fn range(seconds: &[f64]) -> String {
    let lo = seconds.iter().copied().fold(f64::INFINITY, f64::min);
    let hi = seconds.iter().copied().fold(f64::NEG_INFINITY, f64::max);
    format!("{lo:.3}..{hi:.3}")
}

fn print_expansion(r: &Results) {
    let runs = r.expansion.first().map_or(0, |t| t.runs.len());
    println!();
    println!(
        "1. Expansion cost: rustc --emit=metadata of a crate of {} annotated functions,",
        r.header.functions
    );
    println!("   medians of {runs} alternating runs; cpu = user + system time of rustc");
    println!(
        "   {:<14} {:>8} {:>14} {:>8} {:>16}",
        "variant", "cpu s", "cpu range", "wall s", "macro_expand s"
    );
    for v in r.variants {
        let Some(f) = variant(r, v.key) else {
            continue;
        };
        let i = r.variants.iter().position(|w| w.key == v.key).unwrap_or(0);
        let pass = f
            .pass
            .map_or_else(|| "n/a".to_string(), |s| format!("{s:.3}"));
        println!(
            "   {:<14} {:>8.3} {:>14} {:>8.3} {:>16}",
            v.label,
            f.cpu,
            range(&cpu_of(&r.expansion[i].runs)),
            f.wall,
            pass
        );
    }
    println!("   A none, B identity, R rebuild every token (proc_macro alone), D R with the");
    println!("   three documentation attributes of C in front, C corresponds.");
    println!("   Target: (C-A)/(R-A) <= 1.3.");
    println!("   macro_expand: the compiler's macro_expand_crate pass (-Z time-passes), which");
    println!("   holds the expansions and little else; the whole compile's figures are cpu.");
    println!("   Macros as a user's build compiles them (opt-level 0 in dev and, by cargo's");
    println!("   build-override default, in release; the C++ core at -O1 as build.rs builds it):");
    print_differences(r, ["B", "R", "C"]);
    print_documented_floor(r);
    println!("   The macros' Rust optimised (opt-level 3):");
    print_differences(r, ["B", "Ropt", "Copt"]);
    let (Some(a), Some(c)) = (variant(r, "A"), variant(r, "C")) else {
        return;
    };
    let n = r.header.functions as f64;
    let core_us = 1e6 / r.core_o2.all.get("expansions_per_s");
    println!(
        "   per expansion: cpu (C-A)/{n} = {:.1} us; the core alone {core_us:.1} us",
        (c.cpu - a.cpu) / n * 1e6
    );
    if let (Some(pa), Some(pc)) = (a.pass, c.pass) {
        let per_call = (pc - pa) / n * 1e6;
        println!(
            "   in the expansion pass: {per_call:.1} us per expansion, the core {:.0}% of it",
            100.0 * core_us / per_call
        );
    }
}

// What the output's three attributes cost on their own: (D-A)/(R-A) is the
// ratio of the least work any macro with C's output does.
fn print_documented_floor(r: &Results) {
    let (Some(a), Some(rb), Some(d)) = (variant(r, "A"), variant(r, "R"), variant(r, "D")) else {
        return;
    };
    if let (Some(pa), Some(pr), Some(pd)) = (a.pass, rb.pass, d.pass) {
        println!(
            "     the attributes alone, expansion pass: D-A {:.3} s   (D-A)/(R-A) {:.2}, of the minimums {:.2}",
            pd - pa,
            (pd - pa) / (pr - pa),
            min_ratio(a.pass_min, rb.pass_min, d.pass_min)
        );
    }
}

fn print_instructions(r: &Results) {
    let count = |key: &str| {
        r.instructions
            .iter()
            .find(|c| c.key == key)
            .map(|c| c.instructions as f64 / r.header.functions as f64)
    };
    let (Some(rb), Some(d), Some(c)) = (count("R"), count("D"), count("C")) else {
        return;
    };
    println!("   Instructions inside the macro calls, per expansion (callgrind, steady under");
    println!("   load): the macro, the C++ core and the compiler's side of its proc_macro calls,");
    println!("   as a user's build compiles the macros:");
    println!(
        "     R {:.1}k   D {:.1}k   C {:.1}k   C/R {:.2}   D/R {:.2}   C-D {:.1}k",
        rb / 1e3,
        d / 1e3,
        c / 1e3,
        c / rb,
        d / rb,
        (c - d) / 1e3
    );
}

fn min_ratio(a: Option<f64>, r: Option<f64>, c: Option<f64>) -> f64 {
    match (a, r, c) {
        (Some(a), Some(r), Some(c)) => (c - a) / (r - a),
        _ => f64::NAN,
    }
}

fn print_differences(r: &Results, [b, rb, c]: [&str; 3]) {
    let (Some(a), Some(b), Some(rb), Some(c)) = (
        variant(r, "A"),
        variant(r, b),
        variant(r, rb),
        variant(r, c),
    ) else {
        return;
    };
    if let (Some(pa), Some(pb), Some(pr), Some(pc)) = (a.pass, b.pass, rb.pass, c.pass) {
        println!(
            "     expansion pass:  C-A {:.3} s   R-A {:.3} s   B-A {:.3} s   (C-A)/(R-A) {:.2}, of the minimums {:.2}",
            pc - pa,
            pr - pa,
            pb - pa,
            (pc - pa) / (pr - pa),
            min_ratio(a.pass_min, rb.pass_min, c.pass_min)
        );
    }
    println!(
        "     whole compile:   C-A {:.3} s   R-A {:.3} s   B-A {:.3} s   (C-A)/(R-A) {:.2}, of the minimums {:.2}",
        c.cpu - a.cpu,
        rb.cpu - a.cpu,
        b.cpu - a.cpu,
        (c.cpu - a.cpu) / (rb.cpu - a.cpu),
        (c.cpu_min - a.cpu_min) / (rb.cpu_min - a.cpu_min)
    );
}

fn print_core(r: &Results) {
    let all = &r.core_o2.all;
    println!();
    println!(
        "2. Core throughput (Google Benchmark, median of 5 repetitions): {} functions, {} tokens",
        all.get("functions"),
        all.get("tokens")
    );
    println!(
        "   {:<8} {:>13} {:>11} {:>13} {:>14} {:>11} {:>10} {:>8}",
        "core",
        "expansions/s",
        "Mtokens/s",
        "us/expansion",
        "largest tokens",
        "largest us",
        "peak bytes",
        "allocs"
    );
    let row = |label: &str, f: &CoreFigures| {
        println!(
            "   {:<8} {:>13.0} {:>11.2} {:>13.2} {:>14} {:>11.1} {:>10} {:>8}",
            label,
            f.all.get("expansions_per_s"),
            f.all.get("tokens_per_s") / 1e6,
            1e6 / f.all.get("expansions_per_s"),
            f.largest.get("tokens"),
            f.largest.get("real_time"),
            f.largest.get("peak_bytes"),
            f.largest.get("allocs_per_expansion"),
        );
    };
    row("-O2", r.core_o2);
    if let Some(o1) = r.core_o1 {
        row("-O1", o1);
    }
    println!(
        "   peak bytes and allocs: one expansion of the largest function, its output included;"
    );
    println!(
        "   over all functions: {:.1} allocations per expansion, peak {} bytes; {} refused",
        all.get("allocs_per_expansion"),
        all.get("peak_bytes"),
        all.get("refused")
    );
}

// Median wall and processor seconds of one crate's clean builds.
fn build_median(r: &Results, label: &str, profile: Profile) -> Option<(f64, f64)> {
    let t = r
        .builds
        .iter()
        .find(|t| t.label == label && t.profile == profile)?;
    Some((median(&wall_of(&t.runs)), median(&cpu_of(&t.runs))))
}

fn print_clean_build(r: &Results) {
    let runs = r.builds.first().map_or(0, |t| t.runs.len());
    println!();
    println!("3. Clean build: cargo build from an empty target directory, medians of {runs}");
    println!("   (wall; cpu = user + system time of cargo and everything it ran)");
    println!(
        "   {:<26} {:>10} {:>9} {:>14} {:>13}",
        "crate", "dev wall s", "dev cpu s", "release wall s", "release cpu s"
    );
    let labels = [
        "tovrel_macros",
        "tovrel_macros, core -O2",
        "one-file C++ core crate",
        "empty proc-macro crate",
    ];
    for label in labels {
        let (Some((dev, dev_cpu)), Some((rel, rel_cpu))) = (
            build_median(r, label, Profile::Dev),
            build_median(r, label, Profile::Release),
        ) else {
            continue;
        };
        println!("   {label:<26} {dev:>10.2} {dev_cpu:>9.2} {rel:>14.2} {rel_cpu:>13.2}");
    }
    let ratio = |label: &str, profile| {
        let (crate_s, _) = build_median(r, label, profile)?;
        let (empty_s, _) = build_median(r, "empty proc-macro crate", profile)?;
        Some(crate_s / empty_s)
    };
    for label in [
        "tovrel_macros",
        "tovrel_macros, core -O2",
        "one-file C++ core crate",
    ] {
        if let (Some(dev), Some(rel)) = (ratio(label, Profile::Dev), ratio(label, Profile::Release))
        {
            let note = if label.starts_with("tovrel") {
                "  (target <= 5x)"
            } else {
                "  (the floor of a C++ core built by a build script)"
            };
            println!("   wall ratio {label} / empty: dev {dev:.1}x, release {rel:.1}x{note}");
        }
    }
}

// The trade-off of the core's optimisation level, both halves together: what
// -O1 saves on each clean build against what it costs on the expansions.
fn print_opt_levels(r: &Results) {
    let (Some((o1, o1_cpu)), Some((o2, o2_cpu))) = (
        build_median(r, "tovrel_macros", Profile::Dev),
        build_median(r, "tovrel_macros, core -O2", Profile::Dev),
    ) else {
        return;
    };
    let (Some(c1), Some(c2)) = (variant(r, "C"), variant(r, "C2")) else {
        return;
    };
    println!();
    println!("-O1 against -O2 for the core:");
    println!(
        "   clean dev build {:+.2} s wall, {:+.2} s cpu; type-check of the {}-function crate {:+.3} s cpu",
        o1 - o2,
        o1_cpu - o2_cpu,
        r.header.functions,
        c1.cpu - c2.cpu
    );
    if let Some(core_o1) = r.core_o1 {
        let us = |f: &CoreFigures| 1e6 / f.all.get("expansions_per_s");
        println!(
            "   core alone: {:.2} us per expansion at -O1, {:.2} us at -O2",
            us(core_o1),
            us(r.core_o2)
        );
    }
}
