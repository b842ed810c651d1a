// The benchmark crate: a thin wrapper over a made-up C library, with every
// wrapper function carrying one attribute. Deterministic: the same count and
// seed always give the same text.
//
// The functions have the shapes such wrappers have: documentation with
// Safety sections, unsafe bodies over raw pointers, generics with where
// clauses, closures, matches with guards and ranges, macro calls, lifetimes,
// const generics, methods in impl blocks. Every one type-checks, so that the
// compiler does its whole work on each variant.

use std::fmt::Write as _;

// How a function is annotated; `{}` in `line` is the foreign name.
pub struct Attribute {
    pub use_line: &'static str,
    pub line: &'static str,
}

pub struct Function {
    pub foreign_name: String,
    // The item as the attribute receives it: its doc comments and the
    // function, without the attribute's own line.
    pub item: String,
    pub method: bool,
}

const PRELUDE: &str = r#"#![allow(unused, dead_code, non_snake_case, clippy::all)]

use std::ffi::{c_char, c_int, CStr};
use std::fmt;
use std::ptr;

#[repr(C)]
pub struct RawWidget {
    len: usize,
    cap: usize,
    data: *mut u8,
    flags: u32,
}

extern "C" {
    fn TV_widget_new() -> *mut RawWidget;
    fn TV_widget_free(widget: *mut RawWidget);
    fn TV_widget_get(widget: *const RawWidget, index: usize) -> c_int;
    fn TV_widget_set(widget: *mut RawWidget, index: usize, value: c_int) -> c_int;
    fn TV_widget_name(widget: *const RawWidget) -> *const c_char;
    fn TV_error_code() -> c_int;
}

#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum Mode {
    Read,
    Write,
    Append(u32),
    Seek { offset: i64, whence: u8 },
}

#[derive(Debug)]
pub struct Error {
    code: c_int,
    context: &'static str,
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "{} failed with code {}", self.context, self.code)
    }
}

pub type Result<T> = std::result::Result<T, Error>;

fn cvt(r: c_int) -> Result<c_int> {
    if r < 0 {
        Err(Error { code: r, context: "call" })
    } else {
        Ok(r)
    }
}

pub struct Widget {
    raw: *mut RawWidget,
}
"#;

// One shape: its doc comment choices and its text with placeholders
// @I (the function's number), @K, @M, @S (small constants).
struct Shape {
    method: bool,
    foreign: &'static str,
    docs: &'static [&'static str],
    text: &'static str,
}

const SHAPES: &[Shape] = &[
    Shape {
        method: false,
        foreign: "TV_widget_get",
        docs: &[
            "/// Returns byte `index` of the widget's buffer, or `None` past its end.
///
/// # Safety
///
/// `raw` must point at a live widget whose buffer holds `len` bytes.
",
            "/// Reads one byte of the buffer.
///
/// # Safety
///
/// The pointer must be valid for reads.
",
        ],
        text: "pub unsafe fn widget_get_@I(raw: *const RawWidget, index: usize) -> Option<u8> {
@EXTRA    if raw.is_null() {
        return None;
    }
    let w = &*raw;
    if index >= w.len {
        return None;
    }
    Some(*w.data.add(index))
}
",
    },
    Shape {
        method: false,
        foreign: "TV_widget_map",
        docs: &[
            "/// Applies `f` to every value and keeps the even results.
",
            "/// Maps the values through `f`.
///
/// The results come back in the order of `values`; see [`Widget`].
",
        ],
        text: "pub fn map_values_@I<T, F>(values: &[T], mut f: F) -> Vec<u64>
where
    T: Copy + Into<u64>,
    F: FnMut(u64) -> u64,
{
@EXTRA    values
        .iter()
        .map(|&v| f(v.into()) + @K)
        .filter(|x| x % 2 == 0)
        .collect()
}
",
    },
    Shape {
        method: false,
        foreign: "TV_mode_flags",
        docs: &["/// The library's flag word for `mode`.
"],
        text: "pub fn mode_flags_@I(mode: Mode) -> u32 {
@EXTRA    match mode {
        Mode::Read => 0x@K,
        Mode::Write | Mode::Append(0) => 0x2,
        Mode::Append(n) if n > @M => n << 2,
        Mode::Append(n) => n,
        Mode::Seek { offset, whence: 0..=2 } => offset as u32,
        Mode::Seek { .. } => u32::MAX,
    }
}
",
    },
    Shape {
        method: false,
        foreign: "TV_widget_set",
        docs: &[
            "/// Sets `count` values starting at `start`.
///
/// Fails with the library's error code when it refuses a value.
",
            "/// Writes a run of values.
",
        ],
        text:
            "pub fn set_range_@I(widget: &mut Widget, start: usize, count: usize) -> Result<usize> {
@EXTRA    assert!(count <= @K, \"at most @K values at once, not {}\", count);
    let mut written = 0;
    for index in start..start + count {
        let value = (index as c_int).wrapping_mul(@M);
        unsafe {
            cvt(TV_widget_set(widget.raw, index, value))?;
        }
        written += 1;
    }
    debug_assert_eq!(written, count);
    Ok(written)
}
",
    },
    Shape {
        method: true,
        foreign: "TV_widget_name",
        docs: &[
            "/// Returns the widget's name, borrowed from the library.
",
            "/// The name, when the library has one and it is UTF-8.
///
/// ```ignore
/// let name = widget.name();
/// ```
",
        ],
        text: "pub fn name_@I<'a>(&'a self) -> Option<&'a str> {
@EXTRA    let ptr = unsafe { TV_widget_name(self.raw) };
    if ptr.is_null() {
        None
    } else {
        unsafe { CStr::from_ptr(ptr) }.to_str().ok()
    }
}
",
    },
    Shape {
        method: false,
        foreign: "TV_buffer_find",
        docs: &[
            "/// Finds the first run of `needle` in `data`: its start and length.
",
        ],
        text: "pub fn find_run_@I(data: &[u8], needle: u8) -> Option<(usize, usize)> {
@EXTRA    let Some(first) = data.iter().position(|&b| b == needle) else {
        return None;
    };
    let mut iter = data[first..].iter().enumerate();
    let mut end = first;
    'scan: while let Some((offset, &b)) = iter.next() {
        match b {
            b if b == needle => end = first + offset,
            0 => break 'scan,
            _ => continue,
        }
    }
    let len = move || end - first + 1;
    Some((first, len()))
}
",
    },
    Shape {
        method: false,
        foreign: "TV_stats",
        docs: &[
            "/// Sum, minimum and maximum of `values`.
",
            "/// Statistics over a slice.
///
/// An empty slice gives `(0, i32::MAX, i32::MIN)`.
",
        ],
        text: "pub fn stats_@I(values: &[i32]) -> (i64, i32, i32) {
@EXTRA    let mut sum: i64 = 0;
    let (mut lo, mut hi) = (i32::MAX, i32::MIN);
    for &v in values {
        sum += v as i64;
        lo = lo.min(v);
        hi = if v > hi { v } else { hi };
    }
    let table = [0u8; @K];
    sum -= table.len() as i64 * 0;
    (sum, lo, hi)
}
",
    },
    Shape {
        method: false,
        foreign: "TV_widget_copy",
        docs: &[
            "/// Copies the widget's bytes into `out`; returns how many were copied.
///
/// # Safety
///
/// `raw` must be valid for reads of its whole buffer.
",
        ],
        text: "pub unsafe fn copy_out_@I(raw: *mut RawWidget, out: &mut [u8]) -> usize {
@EXTRA    let w = raw.as_ref().expect(\"a live widget\");
    let n = w.len.min(out.len());
    let src = std::slice::from_raw_parts(w.data as *const u8, n);
    ptr::copy_nonoverlapping(src.as_ptr(), out.as_mut_ptr(), n);
    (*raw).flags |= 1 << @S;
    n
}
",
    },
    Shape {
        method: false,
        foreign: "TV_flags_each",
        docs: &[
            "/// Calls `visit` on each set bit of `flags` until it returns false.
",
        ],
        text: "pub fn for_each_flag_@I(
    flags: u32,
    mut visit: impl FnMut(u32) -> bool,
) -> Box<dyn Iterator<Item = u32>> {
@EXTRA    let set = (0..32u32)
        .filter(|bit| flags & (1 << bit) != 0)
        .collect::<Vec<_>>();
    for &bit in &set {
        if !visit(bit) {
            break;
        }
    }
    Box::new(set.into_iter().rev())
}
",
    },
    Shape {
        method: true,
        foreign: "TV_widget_fill",
        docs: &["/// Sets the first `N` values from `values`.
///
/// Stops at the first value the library refuses.
"],
        text: "pub fn fill_@I<const N: usize>(&mut self, values: [c_int; N]) -> Result<()> {
@EXTRA    for (index, value) in values.into_iter().enumerate() {
        let r = unsafe { TV_widget_set(self.raw, index, value) };
        if r < 0 {
            return Err(Error { code: r, context: \"fill\" });
        }
    }
    Ok(())
}
",
    },
    Shape {
        method: true,
        foreign: "TV_widget_new",
        docs: &["/// Creates a widget, or returns the library's error.
"],
        text: "pub fn create_@I() -> Result<Widget> {
@EXTRA    let raw = unsafe { TV_widget_new() };
    if raw.is_null() {
        let code = unsafe { TV_error_code() };
        return Err(Error { code, context: \"create\" });
    }
    Ok(Widget { raw })
}
",
    },
    Shape {
        method: true,
        foreign: "TV_widget_sum",
        docs: &[
            "/// Sums values `0..count`, skipping those the library refuses to read.
",
        ],
        text: "pub fn sum_@I(&self, count: usize) -> i64 {
@EXTRA    let read = |index: usize| -> Option<c_int> {
        let v = unsafe { TV_widget_get(self.raw as *const RawWidget, index) };
        (v >= 0).then_some(v)
    };
    let mut total = 0i64;
    let mut index = 0;
    loop {
        if index == count {
            break total;
        }
        if let Some(v) = read(index) {
            total += i64::from(v) * @M;
        }
        index += 1;
    }
}
",
    },
];

// Statements put at the start of some bodies; none depends on the body.
const EXTRAS: &[&str] = &[
    "debug_assert!(@K > 0, \"the constant is positive\");\n",
    "let _label = format!(\"{}:{}\", \"fn_@I\", @K);\n",
    "let _sizes = vec![@K; 4].len();\n",
    "if cfg!(debug_assertions) {\n        let _ = @M;\n    }\n",
    "let _pair: (u8, &str) = (@S, \"@I\");\n",
];

// The one large function: a dispatch over many codes, the largest input the
// core sees in the benchmark.
fn dispatch(arms: usize) -> (String, String) {
    let mut text = String::from(
        "/// Maps a library status code to its name.\n///\n/// Unknown codes give `None`.\n\
         pub fn status_name(code: c_int, verbose: bool) -> Option<String> {\n    let name = match code {\n",
    );
    for arm in 0..arms {
        let _ = writeln!(
            text,
            "        {arm} if verbose => format!(\"status {arm}: {{}}\", \"TV_STATUS_{arm}\"),\n        {arm} => String::from(\"TV_STATUS_{arm}\"),"
        );
    }
    text.push_str("        _ => return None,\n    };\n    Some(name)\n}\n");
    ("TV_status_name".to_string(), text)
}

// xorshift64*: enough variety, the same on every machine.
struct Rng(u64);

impl Rng {
    fn next(&mut self) -> u64 {
        self.0 ^= self.0 >> 12;
        self.0 ^= self.0 << 25;
        self.0 ^= self.0 >> 27;
        self.0.wrapping_mul(0x2545_f491_4f6c_dd1d)
    }
    fn below(&mut self, n: usize) -> usize {
        (self.next() % n as u64) as usize
    }
}

pub fn functions(count: usize, seed: u64) -> Vec<Function> {
    let mut rng = Rng(seed | 1);
    let mut out = Vec::with_capacity(count);
    let (foreign_name, item) = dispatch(160);
    out.push(Function {
        foreign_name,
        item,
        method: false,
    });
    for i in 1..count {
        let shape = &SHAPES[rng.below(SHAPES.len())];
        let doc = shape.docs[rng.below(shape.docs.len())];
        let mut extra = String::new();
        for _ in 0..rng.below(3) {
            extra.push_str("    ");
            extra.push_str(EXTRAS[rng.below(EXTRAS.len())]);
        }
        let text = shape.text.replace("@EXTRA", &extra);
        let item = fill(&format!("{doc}{text}"), i, &mut rng);
        out.push(Function {
            foreign_name: format!("{}_{i}", shape.foreign),
            item,
            method: shape.method,
        });
    }
    out
}

fn fill(text: &str, i: usize, rng: &mut Rng) -> String {
    let k = 1 + rng.below(60);
    let m = 2 + rng.below(30);
    let s = rng.below(8);
    text.replace("@I", &i.to_string())
        .replace("@K", &k.to_string())
        .replace("@M", &m.to_string())
        .replace("@S", &s.to_string())
}

// The crate's source with every function annotated by `attribute` (none
// when `attribute` is None). Methods go into impl blocks of up to eight.
pub fn crate_source(functions: &[Function], attribute: Option<&Attribute>) -> String {
    let mut out = String::with_capacity(functions.len() * 700);
    out.push_str(PRELUDE);
    if let Some(a) = attribute {
        out.push_str(a.use_line);
        out.push('\n');
    }
    let mut methods_in_block = 0;
    for f in functions {
        if methods_in_block > 0 && (!f.method || methods_in_block == 8) {
            out.push_str("}\n");
            methods_in_block = 0;
        }
        out.push('\n');
        if f.method && methods_in_block == 0 {
            out.push_str("impl Widget {\n");
        }
        push_annotated(&mut out, f, attribute);
        if f.method {
            methods_in_block += 1;
        }
    }
    if methods_in_block > 0 {
        out.push_str("}\n");
    }
    out
}

// The attribute goes after the doc comments, where such crates put it.
fn push_annotated(out: &mut String, f: &Function, attribute: Option<&Attribute>) {
    let split = doc_end(&f.item);
    out.push_str(&f.item[..split]);
    if let Some(a) = attribute {
        out.push_str(&a.line.replace("{}", &f.foreign_name));
        out.push('\n');
    }
    out.push_str(&f.item[split..]);
}

fn doc_end(item: &str) -> usize {
    let mut end = 0;
    for line in item.split_inclusive('\n') {
        if !line.starts_with("///") {
            break;
        }
        end += line.len();
    }
    end
}

// The functions for the core's benchmark: records of the argument's line
// and the item, each record ended by a line holding only U+001E.
pub fn function_records(functions: &[Function]) -> String {
    let mut out = String::new();
    for f in functions {
        let _ = write!(out, "{}\n{}\u{1e}\n", f.foreign_name, f.item);
    }
    out
}
