// The re-emission of every signature and body form, token for token. Each
// fixture carries two probes: `#[probe(X_IN)]` before `#[corresponds(..)]`
// records the item as the compiler handed it over, `#[probe(X)]` after it
// records what `corresponds` made of it. The second record must equal
// tests/probe/forms_<name>.expected, and must be the first one with only the
// changes that re-emission makes: the three added attributes, delimiters of
// rebuilt groups on the whole group's span, spacing set per operator, the
// tokens a case lists as left out (`where` with no predicate, `:` with no
// bound), and a lifetime parameter written after type parameters moved
// first. (The compiler checks the order of generic parameters only after
// expansion, so `<T, 'a>` does reach the macro.) Spacing is checked by the
// expected files and by the rule that a joint character touches the next.
// `#[rustfmt::skip]` keeps forms that the formatter would rewrite.

mod support;

use std::fmt::Debug;

use support::{compare_with_file, manifest_dir};
use tovrel_macros::corresponds;
use tovrel_probe::probe;

// ---- Fixtures ----

/// Qualifiers, an ABI and a restricted visibility.
#[probe(QUALIFIERS_IN)]
#[corresponds(TV_qualifiers)]
#[probe(QUALIFIERS)]
pub(crate) const unsafe extern "C" fn qualifiers(x: u8) -> u8 {
    x
}

pub mod restricted {
    use tovrel_macros::corresponds;
    use tovrel_probe::probe;

    #[rustfmt::skip]
    #[probe(RAW_ABI_IN)]
    #[corresponds(TV_raw_abi)]
    #[probe(RAW_ABI)]
    pub(in crate::restricted) extern r"C" fn raw_abi() -> i32 {
        3
    }

    #[probe(ASYNC_UNSAFE_IN)]
    #[corresponds(TV_async_unsafe)]
    #[probe(ASYNC_UNSAFE)]
    pub(super) async unsafe fn async_unsafe(x: *const u8) -> u8 {
        *x
    }

    pub fn call_raw_abi() -> i32 {
        raw_abi()
    }
}

#[probe(GENERICS_IN)]
#[corresponds(TV_generics)]
#[probe(GENERICS)]
pub fn generics<'a, 'b: 'a, T: ?Sized + AsRef<str> + 'b, const N: usize>(
    a: &'a str,
    b: &'b T,
    c: [u8; N],
) -> &'a str
where
    T: Send,
    for<'c> &'c T: Copy,
{
    if a.len() + c.len() > b.as_ref().len() {
        a
    } else {
        "b"
    }
}

#[rustfmt::skip]
#[probe(NO_BOUNDS_IN)]
#[corresponds(TV_no_bounds)]
#[probe(NO_BOUNDS)]
pub fn no_bounds<'a:, T:>(x: &'a T) -> &'a T
where
{
    x
}

// The compiler checks the order of generic parameters only after expansion,
// so this reaches the macro, which writes the lifetime first.
#[probe(REORDERED_IN)]
#[corresponds(TV_reordered)]
#[probe(REORDERED)]
pub fn reordered<T: Copy, 'a>(x: &'a T) -> T {
    *x
}

pub struct Point {
    pub x: u8,
    pub y: u8,
}

macro_rules! byte {
    () => {
        u8
    };
}

#[probe(PARAMETERS_IN)]
#[corresponds(TV_parameters)]
#[probe(PARAMETERS)]
pub fn parameters(
    (a, b): (u8, u8),
    &c: &u8,
    Point { x, .. }: Point,
    [first, .., last]: [u8; 3],
    mut m: u8,
    #[allow(unused_variables)] unused: u8,
    f: fn(u8) -> u8,
    d: &dyn Fn(&u8) -> bool,
    i: impl Iterator<Item = u8>,
    q: <Vec<u8> as IntoIterator>::Item,
    p: *const u8,
    t: (u8, (i16,)),
    g: Vec<Vec<u8>>,
    r: &&u8,
    k: byte!(),
) -> Option<Box<dyn Debug + 'static>> {
    m += a + b + c + x + first + last + f(q) + **r + k + t.0;
    let _ = (d(&m), i.count(), p, t.1 .0, g.len());
    Some(Box::new(m))
}

pub struct Meter(u8);

impl Meter {
    #[probe(REF_MUT_SELF_IN)]
    #[corresponds(TV_meter_bump)]
    #[probe(REF_MUT_SELF)]
    pub fn bump<'a>(&'a mut self, by: u8) -> &'a mut Self {
        self.0 += by;
        self
    }

    #[probe(TYPED_SELF_IN)]
    #[corresponds(TV_meter_into_inner)]
    #[probe(TYPED_SELF)]
    pub fn into_inner(self: Box<Self>) -> u8 {
        self.0
    }
}

/// Outer documentation.
#[probe(ATTRIBUTES_IN)]
#[corresponds(TV_attributes)]
#[probe(ATTRIBUTES)]
#[cfg_attr(all(), allow(dead_code, unused_mut))]
#[must_use = "the sum"]
#[doc(alias("TV_attributes_other"))]
#[unsafe(export_name = "tv_forms_attributes")]
#[rustfmt::skip]
pub extern "C" fn attributes() -> u8 {
    #![allow(unused_variables)]
    //! Inner documentation.
    #[allow(unused_mut)]
    let mut z = 1;
    z
}

#[probe(ITEMS_IN)]
#[corresponds(TV_items)]
#[probe(ITEMS)]
pub fn items() -> u8 {
    use std::convert::identity;
    const ONE: u8 = 1;
    static TWO: u8 = 2;
    struct Wrapper(u8);
    impl Wrapper {
        fn get(&self) -> u8 {
            #![allow(clippy::all)]
            self.0
        }
    }
    #[allow(unused_macros)]
    macro_rules! three {
        () => {
            3
        };
    }
    fn four() -> u8 {
        #![allow(unused)]
        4
    }
    identity(ONE) + TWO + Wrapper(three!()).get() + four()
}

#[probe(CONTROL_IN)]
#[corresponds(TV_control)]
#[probe(CONTROL)]
pub fn control(values: &[u8]) -> u32 {
    let mut total = 0u32;
    'outer: for (i, &v) in values.iter().enumerate() {
        let mut n = v;
        while n > 0 {
            if n == 13 {
                break 'outer;
            } else if n % 2 == 0 {
                n /= 2;
            } else {
                n -= 1;
            }
            total += 1;
        }
        let Some(w) = values.get(i + 1) else {
            continue;
        };
        total += match *w {
            0 | 1 => 0,
            small @ 2..=9 if small != 5 => 1,
            _ => 2,
        };
    }
    let labelled = 'block: {
        if total > 100 {
            break 'block 100;
        }
        total
    };
    let mut stack = vec![1, 2];
    while let Some(top) = stack.pop() {
        total += top;
    }
    loop {
        return labelled + total;
    }
}

#[rustfmt::skip]
#[probe(OPERATORS_IN)]
#[corresponds(TV_operators)]
#[probe(OPERATORS)]
pub fn operators(a: i64, b: i64, flag: bool) -> i64 {
    let mut x = -a + b * 3 - (a % 2) << 1;
    x >>= 1;
    x <<= 2;
    x ^= !b & 0xff | 1;
    let t = ((1, (2, 3)), 4);
    let inner = t.0.1 .1 + t.1;
    let range: Vec<i64> = (0..=inner).chain(0..3).step_by(2).collect::<Vec<_>>();
    let both = flag && a <= b || !flag && a != b;
    let y = x;
    let r = &&y;
    let m = &mut x;
    *m += **r.max(&&0);
    let cast = (inner as u8) as i64;
    let slice = &range[1..];
    let idx = slice[0] + range[..2].len() as i64;
    idx + cast + if both { x } else { -x } + std::convert::identity::<i64>(0)
}

#[probe(CLOSURES_IN)]
#[corresponds(TV_closures)]
#[probe(CLOSURES)]
pub fn closures(base: u32) -> u32 {
    let add = |a, b| a + b;
    let typed = |x: u32| -> u32 { x * 2 };
    let owned = vec![base];
    let by_move = move || owned[0];
    let empty = || 1;
    let block = async move { base };
    drop(block);
    let nested = |f: &dyn Fn(u32) -> u32| f(1);
    add(typed(by_move()), empty()) + nested(&|n| n + base) + const { 1 + 1 }
}

#[probe(ASYNC_BODY_IN)]
#[corresponds(TV_async_body)]
#[probe(ASYNC_BODY)]
pub async fn async_body(x: u8) -> Result<u8, std::num::TryFromIntError> {
    let doubled = async { x * 2 }.await;
    let value: u8 = u8::try_from(u32::from(doubled))?;
    Ok(value)
}

#[probe(MACROS_IN)]
#[corresponds(TV_macros)]
#[probe(MACROS)]
pub fn macros(x: Option<u8>) -> String {
    let v = vec![(1, [2]), (3, [4])];
    let matched = matches!(x, Some(n) if n > 1);
    assert!(v.len() == 2, "{:?}", [(0, 1)]);
    format!("{} {matched} {:?}", v[0].1[0], (x, [(), ()]))
}

#[probe(STRUCTS_IN)]
#[corresponds(TV_structs)]
#[probe(STRUCTS)]
pub fn structs(base: Point) -> Point {
    let Point { x, y: _ } = base;
    let moved = Point { x: 1, ..base };
    let arr = [0u8; 3];
    let one = (arr.len() as u8,);
    Point {
        x: x + moved.x + one.0,
        y: moved.y,
    }
}

// ---- The cases ----

struct Case {
    name: &'static str,
    before: &'static str,
    after: &'static str,
    // Tokens of the handed-in item that re-emission leaves out, as "kind
    // text", each the first such token from `fn` on not yet matched.
    left_out: &'static [&'static str],
    // The generic parameter list ends with a lifetime parameter written
    // without a comma after type parameters: it moves first, followed by a
    // new comma at the call site.
    lifetime_moves_first: bool,
}

const fn case(name: &'static str, before: &'static str, after: &'static str) -> Case {
    Case {
        name,
        before,
        after,
        left_out: &[],
        lifetime_moves_first: false,
    }
}

const CASES: &[Case] = &[
    case("qualifiers", QUALIFIERS_IN, QUALIFIERS),
    case("raw_abi", restricted::RAW_ABI_IN, restricted::RAW_ABI),
    case(
        "async_unsafe",
        restricted::ASYNC_UNSAFE_IN,
        restricted::ASYNC_UNSAFE,
    ),
    case("generics", GENERICS_IN, GENERICS),
    Case {
        left_out: &["punct :", "punct :", "ident where"],
        ..case("no_bounds", NO_BOUNDS_IN, NO_BOUNDS)
    },
    Case {
        lifetime_moves_first: true,
        ..case("reordered", REORDERED_IN, REORDERED)
    },
    case("parameters", PARAMETERS_IN, PARAMETERS),
    case("ref_mut_self", Meter::REF_MUT_SELF_IN, Meter::REF_MUT_SELF),
    case("typed_self", Meter::TYPED_SELF_IN, Meter::TYPED_SELF),
    case("attributes", ATTRIBUTES_IN, ATTRIBUTES),
    case("items", ITEMS_IN, ITEMS),
    case("control", CONTROL_IN, CONTROL),
    case("operators", OPERATORS_IN, OPERATORS),
    case("closures", CLOSURES_IN, CLOSURES),
    case("async_body", ASYNC_BODY_IN, ASYNC_BODY),
    case("macros", MACROS_IN, MACROS),
    case("structs", STRUCTS_IN, STRUCTS),
];

// ---- Reading a probe record ----

// One line of a record: `punct C SPACING SPAN`, `ident TEXT SPAN`,
// `literal WRITTEN SPAN` or `group DELIMITER SPAN open SPAN close SPAN`.
#[derive(Clone, Debug, PartialEq)]
struct Token {
    depth: usize,
    kind: String,
    text: String,
    spacing: Option<String>,
    span: String,
    open: Option<String>,
    close: Option<String>,
}

fn read_record(record: &str) -> Vec<Token> {
    record
        .lines()
        .map(|line| {
            let body = line.trim_start_matches(' ');
            let depth = (line.len() - body.len()) / 2;
            let (kind, rest) = body.split_once(' ').expect("a kind");
            let mut token = Token {
                depth,
                kind: kind.to_string(),
                text: String::new(),
                spacing: None,
                span: String::new(),
                open: None,
                close: None,
            };
            match kind {
                "group" => {
                    let words: Vec<&str> = rest.split(' ').collect();
                    assert_eq!(words.len(), 6, "{line}");
                    token.text = words[0].to_string();
                    token.span = words[1].to_string();
                    token.open = Some(words[3].to_string());
                    token.close = Some(words[5].to_string());
                }
                "punct" => {
                    let words: Vec<&str> = rest.split(' ').collect();
                    assert_eq!(words.len(), 3, "{line}");
                    token.text = words[0].to_string();
                    token.spacing = Some(words[1].to_string());
                    token.span = words[2].to_string();
                }
                _ => {
                    let (text, span) = rest.rsplit_once(' ').expect("a span");
                    token.text = text.to_string();
                    token.span = span.to_string();
                }
            }
            token
        })
        .collect()
}

// Words after which `!` and a group are an operator and an operand, not a
// macro invocation.
const KEYWORDS: &[&str] = &[
    "return", "if", "while", "match", "in", "else", "let", "break", "yield", "move",
];

// For each token: whether it lies inside the delimiters of a macro
// invocation or of a list-form attribute, where tokens are kept as they came.
fn kept_flags(tokens: &[Token]) -> Vec<bool> {
    let mut kept = vec![false; tokens.len()];
    // Per open depth: whether the group at that depth holds kept tokens,
    // and whether it is an attribute's bracket group.
    let mut verbatim: Vec<bool> = Vec::new();
    let mut attribute: Vec<bool> = Vec::new();
    for i in 0..tokens.len() {
        let depth = tokens[i].depth;
        verbatim.truncate(depth);
        attribute.truncate(depth);
        kept[i] = verbatim.last().copied().unwrap_or(false);
        if tokens[i].kind != "group" {
            continue;
        }
        let siblings: Vec<&Token> = tokens[..i]
            .iter()
            .rev()
            .take_while(|t| t.depth >= depth)
            .filter(|t| t.depth == depth)
            .take(3)
            .collect();
        let is = |n: usize, kind: &str, text: &str| {
            siblings
                .get(n)
                .is_some_and(|t| t.kind == kind && t.text == text)
        };
        let ident_at = |n: usize| {
            siblings
                .get(n)
                .is_some_and(|t| t.kind == "ident" && !KEYWORDS.contains(&t.text.as_str()))
        };
        let invocation = (is(0, "punct", "!") && ident_at(1))
            || (ident_at(0) && is(1, "punct", "!") && is(2, "ident", "macro_rules"));
        let in_attribute = attribute.last().copied().unwrap_or(false);
        let is_attribute = tokens[i].text == "bracket"
            && (is(0, "punct", "#") || (is(0, "punct", "!") && is(1, "punct", "#")));
        verbatim.push(kept[i] || invocation || in_attribute);
        attribute.push(is_attribute);
    }
    kept
}

// The tokens of a record without the outer attributes (`#`, the bracket
// group and its contents) that `unwanted` picks, given the bracket group and
// the first token inside it; and how many it left out.
fn without_attributes(
    tokens: &[Token],
    unwanted: impl Fn(&Token, Option<&Token>) -> bool,
) -> (Vec<Token>, usize) {
    let mut out = Vec::new();
    let mut dropped = 0;
    let mut i = 0;
    while i < tokens.len() {
        let t = &tokens[i];
        let group = tokens.get(i + 1).filter(|g| g.kind == "group");
        if let (0, "#", Some(group)) = (t.depth, t.text.as_str(), group) {
            let name = tokens.get(i + 2).filter(|n| n.depth == 1);
            if unwanted(group, name) {
                dropped += 1;
                i = (i + 2..tokens.len())
                    .find(|&j| tokens[j].depth == 0)
                    .unwrap_or(tokens.len());
                continue;
            }
        }
        out.push(t.clone());
        i += 1;
    }
    (out, dropped)
}

fn render(tokens: &[Token]) -> String {
    tokens
        .iter()
        .map(|t| {
            let indent = "  ".repeat(t.depth);
            match (&t.open, &t.close) {
                (Some(open), Some(close)) => format!(
                    "{indent}{} {} {} open {open} close {close}\n",
                    t.kind, t.text, t.span
                ),
                _ => format!("{indent}{} {} {}\n", t.kind, t.text, t.span),
            }
        })
        .collect()
}

// What the handed-in item must come back as: without the `corresponds` and
// `probe` attributes, rebuilt groups with the whole span on both
// delimiters, the listed tokens left out. Spacing is not compared here.
fn expected_after(case: &Case) -> String {
    let tokens = read_record(case.before);
    let (mut tokens, _) = without_attributes(&tokens, |_, name| {
        name.is_some_and(|n| n.text == "corresponds" || n.text == "probe")
    });
    let kept = kept_flags(&tokens);
    for (token, kept) in tokens.iter_mut().zip(kept) {
        if token.kind == "group" && !kept {
            token.open = Some(token.span.clone());
            token.close = Some(token.span.clone());
        }
    }
    if case.lifetime_moves_first {
        move_last_lifetime_first(&mut tokens);
    }
    let signature = tokens
        .iter()
        .position(|t| t.depth == 0 && t.kind == "ident" && t.text == "fn")
        .expect("`fn`");
    for left_out in case.left_out {
        let at = signature
            + tokens[signature..]
                .iter()
                .position(|t| format!("{} {}", t.kind, t.text) == *left_out)
                .unwrap_or_else(|| panic!("{}: no {left_out} in\n{}", case.name, case.before));
        tokens.remove(at);
    }
    render(&tokens)
}

// `<T: Copy, 'a>` as `<'a, T: Copy,>`, the comma after `'a` new.
fn move_last_lifetime_first(tokens: &mut Vec<Token>) {
    let top = |t: &Token, text: &str| t.depth == 0 && t.kind == "punct" && t.text == text;
    let open = tokens.iter().position(|t| top(t, "<")).expect("`<`");
    let close = open
        + tokens[open..]
            .iter()
            .position(|t| top(t, ">"))
            .expect("`>`");
    let lifetime = (open..close)
        .rev()
        .find(|&i| top(&tokens[i], "'"))
        .expect("a lifetime");
    let moved: Vec<Token> = tokens.drain(lifetime..close).collect();
    let comma = Token {
        depth: 0,
        kind: "punct".into(),
        text: ",".into(),
        spacing: Some("alone".into()),
        span: "site".into(),
        open: None,
        close: None,
    };
    tokens.splice(open + 1..open + 1, moved.into_iter().chain([comma]));
}

fn re_emitted(case: &Case) -> Vec<Token> {
    let tokens = read_record(case.after);
    let (rest, dropped) = without_attributes(&tokens, |group, _| group.span == "site");
    assert_eq!(dropped, 3, "{}: the added attributes", case.name);
    rest
}

// ---- Tests ----

#[test]
fn expansions_match_expected_files() {
    let dir = manifest_dir().join("tests/probe");
    let failures: Vec<String> = CASES
        .iter()
        .filter_map(|case| {
            compare_with_file(
                &dir.join(format!("forms_{}.expected", case.name)),
                case.after,
            )
        })
        .collect();
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

#[test]
fn every_token_comes_back_with_the_span_it_came_with() {
    for case in CASES {
        let expected = expected_after(case);
        let actual = render(&re_emitted(case));
        if expected != actual {
            let first = expected
                .lines()
                .zip(actual.lines())
                .position(|(e, a)| e != a)
                .unwrap_or(expected.lines().count().min(actual.lines().count()));
            panic!(
                "{}: first difference at line {}:\n  expected: {}\n  actual:   {}\nexpected:\n{expected}\nactual:\n{actual}",
                case.name,
                first + 1,
                expected.lines().nth(first).unwrap_or("<none>"),
                actual.lines().nth(first).unwrap_or("<none>"),
            );
        }
    }
}

#[test]
fn rebuilt_groups_span_whole_and_kept_groups_keep_their_delimiters() {
    let mut kept_groups = 0;
    for case in CASES {
        let tokens = re_emitted(case);
        for (token, kept) in tokens.iter().zip(kept_flags(&tokens)) {
            if token.kind != "group" {
                continue;
            }
            let (open, close) = (token.open.as_ref().unwrap(), token.close.as_ref().unwrap());
            if kept {
                kept_groups += 1;
                assert!(
                    *open != token.span && *close != token.span && open != close,
                    "{}: a kept group lost its delimiter spans: {token:?}",
                    case.name
                );
            } else {
                assert!(
                    *open == token.span && *close == token.span,
                    "{}: a rebuilt group keeps narrower delimiter spans: {token:?}",
                    case.name
                );
            }
        }
    }
    assert!(kept_groups > 0, "no fixture holds a kept group");
}

// A span as (line, column) of its start and end.
fn bounds(span: &str) -> ((u32, u32), (u32, u32)) {
    let point = |p: &str| {
        let (line, column) = p.split_once(':').expect("line:column");
        (line.parse().unwrap(), column.parse().unwrap())
    };
    let (start, end) = span.split_once('-').expect("start-end");
    (point(start), point(end))
}

#[test]
fn joint_punctuation_touches_the_next_character() {
    for case in CASES {
        let tokens = re_emitted(case);
        for (i, token) in tokens.iter().enumerate() {
            if token.spacing.as_deref() != Some("joint") {
                continue;
            }
            let next = tokens.get(i + 1).filter(|n| n.depth == token.depth);
            let touches = next.is_some_and(|next| {
                if token.text == "'" {
                    return next.kind == "ident";
                }
                next.kind == "punct" && bounds(&token.span).1 == bounds(&next.span).0
            });
            assert!(touches, "{}: joint {token:?} before {next:?}", case.name);
        }
    }
}

// An inner attribute's `#` is written alone, although `!` follows it.
#[test]
fn inner_attributes_open_with_a_lone_hash() {
    let tokens = read_record(ATTRIBUTES);
    let hashes: Vec<&Token> = tokens
        .windows(2)
        .filter(|w| w[0].text == "#" && w[1].text == "!")
        .map(|w| &w[0])
        .collect();
    assert!(!hashes.is_empty(), "{ATTRIBUTES}");
    for hash in hashes {
        assert_eq!(hash.spacing.as_deref(), Some("alone"), "{hash:?}");
    }
}

#[test]
fn fixtures_still_work() {
    // SAFETY: `qualifiers` returns its argument.
    assert_eq!(unsafe { qualifiers(3) }, 3);
    assert_eq!(restricted::call_raw_abi(), 3);
    let byte = 1u8;
    drop(unsafe { restricted::async_unsafe(&byte) });
    assert_eq!(generics("abc", "de", [0u8; 2]), "abc");
    assert_eq!(no_bounds(&5), &5);
    assert_eq!(reordered(&6), 6);
    let m = parameters(
        (1, 1),
        &1,
        Point { x: 1, y: 0 },
        [1, 0, 1],
        0,
        0,
        |n| n,
        &|_| true,
        [1u8].into_iter(),
        1,
        &byte,
        (1, (0,)),
        vec![],
        &&1,
        1,
    );
    assert_eq!(format!("{m:?}"), "Some(10)");
    let mut meter = Meter(1);
    meter.bump(2);
    assert_eq!(Box::new(meter).into_inner(), 3);
    assert_eq!(attributes(), 1);
    assert_eq!(items(), 10);
    assert_eq!(control(&[4, 2, 13, 3]), 19);
    assert_eq!(closures(5), 2 * 5 + 1 + 6 + 2);
    assert_eq!(macros(Some(2)), "2 true (Some(2), [(), ()])");
    let p = structs(Point { x: 2, y: 7 });
    assert_eq!((p.x, p.y), (2 + 1 + 3, 7));
    assert_eq!(operators(1, 2, true), operators_by_hand(1, 2, true));
}

fn operators_by_hand(a: i64, b: i64, flag: bool) -> i64 {
    let mut x = ((-a) + (b * 3) - (a % 2)) << 1;
    x >>= 1;
    x <<= 2;
    x ^= ((!b) & 0xff) | 1;
    let inner = 3 + 4;
    let range: Vec<i64> = (0..=inner).chain(0..3).step_by(2).collect();
    let both = (flag && a <= b) || (!flag && a != b);
    x += x.max(0);
    let cast = inner;
    let idx = range[1] + 2;
    idx + cast + if both { x } else { -x }
}
