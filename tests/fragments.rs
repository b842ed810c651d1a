// Functions that declarative macros build from fragments. The compiler hands
// the fragments (`$e:expr`, `$t:ty`, `$v:vis`, `$b:block`, `$i:item`, ...)
// to the attribute inside invisible groups, which the parse reads through.
// Each function is called, so a fragment that the expansion lost or regrouped
// shows as a wrong result; the probe shows what the compiler was handed.

mod support;

use support::{compare_with_file, manifest_dir};
use tovrel_macros::corresponds;
use tovrel_probe::probe;

// The argument as an expression fragment, one macro deep and two.
macro_rules! wrap {
    ($name:expr, $f:ident, $record:ident) => {
        #[corresponds($name)]
        #[probe($record)]
        pub fn $f() -> u8 {
            1
        }
    };
}

macro_rules! wrap_twice {
    ($name:expr, $f:ident, $record:ident) => {
        wrap!($name, $f, $record);
    };
}

wrap!(TV_wrapped, wrapped, WRAPPED);
wrap_twice!(TV_wrapped_twice, wrapped_twice, WRAPPED_TWICE);

// Every piece of the signature and of the body from a fragment. `$e * 2`
// with `$e` = `1 + 2` is 6 only while the fragment stays one operand.
macro_rules! from_fragments {
    ($v:vis $name:ident, $l:lifetime, $t:ty, $p:pat_param, $y:ident, $e:expr, $b:block) => {
        #[corresponds(TV_from_fragments)]
        #[probe(FROM_FRAGMENTS)]
        $v fn $name<$l>(x: &$l $t, $p: $t) -> $t {
            let scaled = $e * 2;
            let block = $b;
            *x + scaled + block + $y
        }
    };
}

from_fragments!(pub from_fragments, 'a, u32, y, y, 1 + 2, { 10 });

// A private function: the empty visibility fragment is an empty invisible
// group where the visibility stands.
macro_rules! with_visibility {
    ($v:vis fn $name:ident) => {
        #[corresponds(TV_private)]
        $v fn $name() -> u8 {
            2
        }
    };
}

with_visibility!(fn private_one);
with_visibility!(pub(crate) fn crate_one);

// The body as a block fragment, the whole function as an item fragment.
macro_rules! with_body {
    ($b:block) => {
        #[corresponds(TV_block_body)]
        pub fn block_body() -> u8 $b
    };
}

with_body!({ 3 });

macro_rules! whole_item {
    ($i:item) => {
        #[corresponds(TV_whole_item)]
        $i
    };
}

whole_item!(
    pub fn whole_item() -> u8 {
        4
    }
);

// Fragments inside the body: a type in a cast and a turbofish, a pattern,
// a statement.
macro_rules! in_body {
    ($t:ty, $p:pat, $s:stmt) => {
        #[corresponds(TV_in_body)]
        pub fn in_body(value: Option<u16>) -> $t {
            $s;
            match value {
                $p => 0,
                Some(n) => n as $t + ::std::convert::identity::<$t>(1),
            }
        }
    };
}

in_body!(u64, None, let _unused = 0);

#[test]
fn fragments_compile_and_keep_their_grouping() {
    assert_eq!(wrapped(), 1);
    assert_eq!(wrapped_twice(), 1);
    assert_eq!(from_fragments(&1, 100), 1 + 6 + 10 + 100);
    assert_eq!(private_one(), 2);
    assert_eq!(crate_one(), 2);
    assert_eq!(block_body(), 3);
    assert_eq!(whole_item(), 4);
    assert_eq!(in_body(None), 0);
    assert_eq!(in_body(Some(4)), 5);
}

#[test]
fn an_argument_in_invisible_groups_is_name() {
    for (name, record) in [("TV_wrapped", WRAPPED), ("TV_wrapped_twice", WRAPPED_TWICE)] {
        let alias = format!("    literal \"{name}\" site\n");
        let link = format!("literal \"This corresponds to [`{name}`](");
        assert!(
            record.contains(&alias) && record.contains(&link),
            "{name}:\n{record}"
        );
    }
}

#[test]
fn function_from_fragments_matches_expected_file() {
    let expected = manifest_dir().join("tests/probe/from_fragments.expected");
    if let Some(difference) = compare_with_file(&expected, FROM_FRAGMENTS) {
        panic!("{difference}");
    }
}
