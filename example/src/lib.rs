//! Safe wrappers around `libtv`, a small C library for widgets and their
//! labels.
//!
//! Every wrapper carries `#[corresponds(NAME)]`, so its documentation links
//! to the page of the C function NAME in the library's manual, and searching
//! these docs for the C name finds the wrapper.
//!
//! The C library itself is imaginary: the bodies below do in Rust what the
//! C functions would do.

use tovrel_macros::corresponds;

/// A widget: a box with a label and a size.
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Widget {
    label: String,
    width: u32,
    height: u32,
}

/// Creates a widget with an empty label and no size.
///
/// The C function allocates; here the widget owns its label.
#[corresponds(TV_widget_new)]
pub fn new_widget() -> Widget {
    Widget {
        label: String::new(),
        width: 0,
        height: 0,
    }
}

impl Widget {
    /// Creates a widget with the given label and no size.
    ///
    /// The wrapper has the C function's name, so a search for `new` finds
    /// it without an alias.
    #[corresponds(new)]
    pub fn new(label: &str) -> Widget {
        let mut widget = new_widget();
        widget.set_label(label);
        widget
    }

    /// Sets the widget's label, replacing the old one.
    #[corresponds(TV_widget_set_label)]
    pub fn set_label(&mut self, label: &str) {
        self.label.clear();
        self.label.push_str(label);
    }

    /// The widget's label.
    #[corresponds(TV_widget_get_label)]
    pub fn label(&self) -> &str {
        &self.label
    }

    /// Resizes the widget. The C function takes a flags argument that no
    /// caller uses; the wrapper keeps it for a faithful signature.
    #[corresponds(TV_widget_resize)]
    pub fn resize(&mut self, width: u32, height: u32, flags: u32) {
        #![allow(unused_variables)]
        self.width = width;
        self.height = height;
    }

    /// The widget's size as (width, height).
    #[corresponds(TV_widget_size)]
    pub fn size(&self) -> (u32, u32) {
        (self.width, self.height)
    }
}

/// Matches a label against a glob pattern of `*` and literal characters.
///
/// The C name is `match`, a Rust keyword, so the attribute names it as a raw
/// identifier.
#[corresponds(r#match)]
pub fn label_matches(pattern: &str, label: &str) -> bool {
    glob_match(pattern.as_bytes(), label.as_bytes())
}

/// The length of a label in bytes, as the C library counts it.
#[corresponds(len)]
pub fn len(label: &str) -> usize {
    label.len()
}

fn glob_match(pattern: &[u8], text: &[u8]) -> bool {
    // Greedy matching with one backtrack point, the last `*` seen.
    let (mut p, mut t) = (0, 0);
    let mut star: Option<(usize, usize)> = None;
    while t < text.len() {
        if p < pattern.len() && pattern[p] == b'*' {
            star = Some((p, t));
            p += 1;
        } else if p < pattern.len() && pattern[p] == text[t] {
            p += 1;
            t += 1;
        } else if let Some((star_p, star_t)) = star {
            p = star_p + 1;
            t = star_t + 1;
            star = Some((star_p, star_t + 1));
        } else {
            return false;
        }
    }
    pattern[p..].iter().all(|&c| c == b'*')
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn widget_round_trip() {
        let mut widget = new_widget();
        widget.set_label("ok");
        widget.resize(3, 4, 0);
        assert_eq!((widget.label(), widget.size()), ("ok", (3, 4)));
    }

    #[test]
    fn named_like_the_c_functions() {
        let widget = Widget::new("abc");
        assert_eq!((widget.label(), len(widget.label())), ("abc", 3));
    }

    #[test]
    fn label_matches_globs() {
        let cases = [
            ("*", "", true),
            ("a*c", "abc", true),
            ("a*c", "abd", false),
            ("*b*", "abc", true),
            ("abc", "ab", false),
            ("a**", "a", true),
        ];
        for (pattern, label, expected) in cases {
            assert_eq!(
                label_matches(pattern, label),
                expected,
                "{pattern} vs {label}"
            );
        }
    }
}
