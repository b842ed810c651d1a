// When NAME is the function's own name, the search alias is left out: the
// compiler refuses `#[doc(alias = "len")]` on `fn len`, so these fixtures
// compile only without it. The names are compared as the compiler compares
// them, the function's name without its `r#` against NAME as written; the
// documentation line is added either way.

mod support;

use support::MANUAL_BASE;
use tovrel_macros::corresponds;
use tovrel_probe::probe;

#[corresponds(len)]
#[probe(LEN)]
pub fn len(items: &[u8]) -> usize {
    items.len()
}

pub struct Store(Vec<u8>);

impl Store {
    #[corresponds(new)]
    #[probe(NEW)]
    pub fn new() -> Store {
        Store(Vec::new())
    }
}

// A raw name against the same word written plain: equal.
#[corresponds(size)]
#[probe(RAW_FUNCTION_NAME)]
pub fn r#size() -> usize {
    2
}

// NAME `r#match` is not the name `match`: the compiler accepts the alias.
#[corresponds(r#match)]
#[probe(RAW_BOTH)]
pub fn r#match() -> bool {
    true
}

#[corresponds(r#count)]
#[probe(RAW_NAME_ONLY)]
pub fn count() -> usize {
    3
}

#[corresponds(TV_len)]
#[probe(UNEQUAL)]
pub fn unequal() -> usize {
    4
}

// (record, NAME, whether the alias is there)
const CASES: &[(&str, &str, bool)] = &[
    (LEN, "len", false),
    (Store::NEW, "new", false),
    (RAW_FUNCTION_NAME, "size", false),
    (RAW_BOTH, "r#match", true),
    (RAW_NAME_ONLY, "r#count", true),
    (UNEQUAL, "TV_len", true),
];

#[test]
fn the_alias_is_there_exactly_when_the_names_differ() {
    for &(record, name, has_alias) in CASES {
        let line = format!(
            "  literal \"This corresponds to [`{name}`]({MANUAL_BASE}/docs/manmaster/man3/{name}.html).\" site\n"
        );
        assert_eq!(
            record.matches(&line).count(),
            1,
            "{name}: the link\n{record}"
        );
        let aliases = record.matches("ident alias site").count();
        assert_eq!(aliases, usize::from(has_alias), "{name}: aliases\n{record}");
        if has_alias {
            let value = format!("    literal \"{name}\" site\n");
            assert!(record.contains(&value), "{name}: the alias\n{record}");
        }
    }
}

#[test]
fn fixtures_still_work() {
    assert_eq!(len(&[1, 2]), 2);
    assert!(Store::new().0.is_empty());
    assert_eq!(size(), 2);
    assert!(r#match());
    assert_eq!(count(), 3);
    assert_eq!(unequal(), 4);
}
