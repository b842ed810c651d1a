// The example crate's generated documentation: every wrapper's page links
// NAME to its manual page, and the search index knows NAME as an alias.
// Documents the example into its own target directory under cargo's test
// scratch space, so the outer `cargo test` holds no lock that it needs.

mod support;

use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

use support::{manifest_dir, MANUAL_BASE};

// (page, NAME)
const LINKS: &[(&str, &str)] = &[
    ("fn.new_widget.html", "TV_widget_new"),
    ("fn.label_matches.html", "r#match"),
    ("struct.Widget.html", "TV_widget_set_label"),
    ("struct.Widget.html", "TV_widget_get_label"),
    ("struct.Widget.html", "TV_widget_resize"),
    ("struct.Widget.html", "TV_widget_size"),
];

// (page, NAME) of wrappers named like the C function: their pages link NAME
// too, and they carry no alias (the documentation build, like the compiler,
// refuses an alias equal to the item's name, so it would have failed).
const SAME_NAME_LINKS: &[(&str, &str)] = &[("fn.len.html", "len"), ("struct.Widget.html", "new")];

fn document_example() -> PathBuf {
    let target = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("doc-target");
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let output = Command::new(cargo)
        .args([
            "doc",
            "--quiet",
            "-p",
            "tovrel_example",
            "--no-deps",
            "--manifest-path",
        ])
        .arg(manifest_dir().join("Cargo.toml"))
        .arg("--target-dir")
        .arg(&target)
        .output()
        .expect("running cargo doc");
    assert!(
        output.status.success(),
        "cargo doc failed:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
    target.join("doc")
}

fn read(path: &Path) -> String {
    fs::read_to_string(path).unwrap_or_else(|e| panic!("reading {}: {e}", path.display()))
}

// The search index's files, without the item descriptions, which hold the
// documentation's first paragraphs and so would hold NAME without any alias.
fn search_index(doc: &Path) -> String {
    let mut text = String::new();
    let mut pending = vec![doc.join("search.index")];
    while let Some(dir) = pending.pop() {
        let Ok(entries) = fs::read_dir(&dir) else {
            continue;
        };
        for entry in entries.flatten() {
            let path = entry.path();
            if path.is_dir() {
                if path.file_name().is_some_and(|n| n != "desc") {
                    pending.push(path);
                }
            } else {
                text.push_str(&read(&path));
            }
        }
    }
    // Older documentation tools write one file.
    if let Ok(single) = fs::read_to_string(doc.join("search-index.js")) {
        text.push_str(&single);
    }
    text
}

#[test]
fn example_documentation_links_and_aliases_each_name() {
    let doc = document_example();
    let crate_doc = doc.join("tovrel_example");
    for (page, name) in LINKS.iter().chain(SAME_NAME_LINKS) {
        let html = read(&crate_doc.join(page));
        let link = format!(
            "<p>This corresponds to <a href=\"{MANUAL_BASE}/docs/manmaster/man3/{name}.html\"><code>{name}</code></a>.</p>"
        );
        assert!(html.contains(&link), "{page} lacks {link}");
    }

    let index = search_index(&doc);
    for (_, name) in LINKS {
        assert!(
            index.contains(name),
            "the search index lacks the alias {name}"
        );
    }
    // Words of the documentation text stay out of what was read, so the
    // names above were found as aliases.
    assert!(
        !index.contains("allocates"),
        "the search index read includes descriptions"
    );
}
