// Figure 2: the core alone, from the Google Benchmark binary built by
// bench/cpp (one per optimisation level), read back from its CSV output.

use std::collections::HashMap;
use std::path::Path;
use std::process::Command;

use crate::process::{fail, run_ok};

// The medians of the repetitions of one benchmark, by column name.
pub struct Row(HashMap<String, f64>);

impl Row {
    pub fn get(&self, column: &str) -> f64 {
        self.0.get(column).copied().unwrap_or(f64::NAN)
    }
}

pub struct CoreFigures {
    pub all: Row,
    pub largest: Row,
}

pub fn measure(binary: &Path, functions: &Path, repetitions: usize) -> CoreFigures {
    let output = run_ok(
        Command::new(binary)
            .arg("--benchmark_format=csv")
            .arg(format!("--benchmark_repetitions={repetitions}"))
            .arg("--benchmark_report_aggregates_only=true")
            .arg(functions),
        "the core benchmark",
    );
    let text = String::from_utf8_lossy(&output.stdout).into_owned();
    let mut rows = parse_csv(&text);
    let mut take = |name: &str| {
        rows.remove(&format!("{name}_median"))
            .or_else(|| rows.remove(name))
            .unwrap_or_else(|| fail(&format!("the core benchmark reported no {name}:\n{text}")))
    };
    let all = take("expand_all");
    let largest = take("expand_largest");
    CoreFigures { all, largest }
}

fn parse_csv(text: &str) -> HashMap<String, Row> {
    let mut lines = text.lines().skip_while(|line| !line.starts_with("name,"));
    let Some(header) = lines.next() else {
        return HashMap::new();
    };
    let columns: Vec<String> = fields(header);
    let mut rows = HashMap::new();
    for line in lines {
        let values = fields(line);
        let Some(name) = values.first() else {
            continue;
        };
        let row = columns
            .iter()
            .zip(&values)
            .filter_map(|(column, value)| Some((column.clone(), value.parse().ok()?)))
            .collect();
        rows.insert(name.clone(), Row(row));
    }
    rows
}

// The reporter quotes names and writes no commas inside them.
fn fields(line: &str) -> Vec<String> {
    line.split(',')
        .map(|f| f.trim_matches('"').to_string())
        .collect()
}
