// What `corresponds` hands the compiler, token for token: each fixture
// carries `#[probe(NAME)]` after the attribute, which records the re-emitted
// item (spans and spacing included) in the constant NAME. Each constant is
// compared with tests/probe/<file>.expected.

mod support;

use support::{compare_with_file, manifest_dir, MANUAL_BASE};
use tovrel_macros::corresponds;
use tovrel_probe::probe;

/// Creates a widget.
///
/// Second paragraph.
#[inline]
#[corresponds(X_new)]
#[probe(DOCUMENTED)]
pub fn x_new() -> u32 {
    1
}

#[corresponds(r#match)]
#[probe(RAW_NAME)]
fn raw_name(a: u8) -> u8 {
    #![allow(unused_variables)]
    a
}

#[corresponds(X_free)]
#[probe(EMPTY_BODY)]
pub(crate) fn x_free() {}

pub struct Holder(u8);

impl Holder {
    #[corresponds(X_holder_get)]
    #[probe(METHOD)]
    pub fn get(&self) -> u8 {
        self.0
    }
}

// (expected file, NAME, what the probe recorded)
const CASES: &[(&str, &str, &str)] = &[
    ("documented", "X_new", DOCUMENTED),
    ("raw_name", "r#match", RAW_NAME),
    ("empty_body", "X_free", EMPTY_BODY),
    ("method", "X_holder_get", Holder::METHOD),
];

#[test]
fn expansions_match_expected_files() {
    let dir = manifest_dir().join("tests/probe");
    let failures: Vec<String> = CASES
        .iter()
        .filter_map(|(file, _, actual)| {
            compare_with_file(&dir.join(format!("{file}.expected")), actual)
        })
        .collect();
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

// The three documentation attributes as the probe prints them: every token
// and group at the call site, each `#` and `=` alone, plain identifiers.
fn added_attributes(name: &str) -> String {
    let line =
        format!("This corresponds to [`{name}`]({MANUAL_BASE}/docs/manmaster/man3/{name}.html).");
    let group = |delimiter: &str| format!("group {delimiter} site open site close site");
    [
        "punct # alone site".to_string(),
        group("bracket"),
        "  ident doc site".to_string(),
        "  punct = alone site".to_string(),
        "  literal \"\" site".to_string(),
        "punct # alone site".to_string(),
        group("bracket"),
        "  ident doc site".to_string(),
        "  punct = alone site".to_string(),
        format!("  literal \"{line}\" site"),
        "punct # alone site".to_string(),
        group("bracket"),
        "  ident doc site".to_string(),
        format!("  {}", group("parenthesis")),
        "    ident alias site".to_string(),
        "    punct = alone site".to_string(),
        format!("    literal \"{name}\" site"),
    ]
    .iter()
    .map(|line| format!("{line}\n"))
    .collect()
}

#[test]
fn added_attributes_come_once_and_only_they_carry_the_call_site() {
    for (file, name, actual) in CASES {
        let added = added_attributes(name);
        assert_eq!(
            actual.matches(&added).count(),
            1,
            "{file}: the three attributes, once:\n{actual}"
        );
        let rest = actual.replacen(&added, "", 1);
        assert!(
            !rest.contains("site"),
            "{file}: a re-emitted token has the call site:\n{rest}"
        );
    }
}

#[test]
fn added_attributes_follow_the_outer_attributes() {
    // In the documented fixture: two doc comment lines, `#[inline]`, then the
    // added attributes, then `pub`.
    let added = added_attributes("X_new");
    let before = &DOCUMENTED[..DOCUMENTED.find(&added).expect("added attributes")];
    let after = &DOCUMENTED[DOCUMENTED.find(&added).unwrap() + added.len()..];
    let top_level = |text: &str| -> Vec<String> {
        text.lines()
            .filter(|l| !l.starts_with(' '))
            .map(|l| l.split(' ').take(2).collect::<Vec<_>>().join(" "))
            .collect()
    };
    assert_eq!(
        top_level(before),
        [
            "punct #",
            "group bracket",
            "punct #",
            "group bracket",
            "punct #",
            "group bracket",
            "punct #",
            "group bracket"
        ]
    );
    assert!(before.contains("ident inline"), "{before}");
    assert_eq!(
        top_level(after),
        [
            "ident pub",
            "ident fn",
            "ident x_new",
            "group parenthesis",
            "punct -",
            "punct >",
            "ident u32",
            "group brace"
        ]
    );
}

#[test]
fn fixtures_still_work() {
    assert_eq!(x_new(), 1);
    assert_eq!(raw_name(3), 3);
    x_free();
    assert_eq!(Holder(4).get(), 4);
}
