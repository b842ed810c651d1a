// The macro library exports what the compiler needs to load it, two data
// symbols, and nothing else: in particular none of the C++ core's functions.

mod support;

use std::process::Command;

use support::macro_library;

// nm's type letters for symbols in loaded data sections: initialised data,
// uninitialised data (bss), read-only data, small data, weak objects.
const LOADED_DATA: &str = "DdBbRrGgSsVv";
// A symbol in a section that is not loaded, where the crate metadata sits.
const NOT_LOADED: &str = "N";

#[test]
fn library_exports_exactly_the_two_compiler_data_symbols() {
    let library = macro_library();
    let output = Command::new("nm")
        .args(["-D", "--defined-only"])
        .arg(&library)
        .output()
        .expect("running nm");
    assert!(
        output.status.success(),
        "nm failed: {}",
        String::from_utf8_lossy(&output.stderr)
    );
    let listing = String::from_utf8_lossy(&output.stdout);
    let symbols: Vec<(char, &str)> = listing
        .lines()
        .filter_map(|line| {
            let mut fields = line.split_whitespace().rev();
            let name = fields.next()?;
            let kind = fields.next()?.chars().next()?;
            Some((kind, name))
        })
        .collect();
    assert_eq!(symbols.len(), 2, "{}:\n{listing}", library.display());

    let decls = symbols.iter().find_map(|&(kind, name)| {
        let id = name
            .strip_prefix("__rustc_proc_macro_decls_")?
            .strip_suffix("__")?;
        Some((kind, id))
    });
    let metadata = symbols
        .iter()
        .find_map(|&(kind, name)| Some((kind, name.strip_prefix("rust_metadata_tovrel_macros_")?)));
    let (Some((decls_kind, decls_id)), Some((metadata_kind, metadata_id))) = (decls, metadata)
    else {
        panic!("expected the macro table and the crate metadata:\n{listing}");
    };
    let is_crate_id = |id: &str| {
        id.len() == 16
            && id
                .bytes()
                .all(|b| b.is_ascii_digit() || (b'a'..=b'f').contains(&b))
    };
    assert!(
        is_crate_id(decls_id) && decls_id == metadata_id,
        "one crate id, 16 hex digits:\n{listing}"
    );
    assert!(
        LOADED_DATA.contains(decls_kind),
        "the macro table is data:\n{listing}"
    );
    assert!(
        LOADED_DATA.contains(metadata_kind) || NOT_LOADED.contains(metadata_kind),
        "the metadata is data:\n{listing}"
    );
}
