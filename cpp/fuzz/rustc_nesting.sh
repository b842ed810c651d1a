#!/usr/bin/env bash
# How deep the installed compiler itself lets each shape nest, found by
# bisection: the largest depth at which `rustc --crate-type lib` still
# compiles a function holding the shape (without the macro), and the depth at
# which it fails (usually by overflowing its stack). The core's nesting bound
# should lie above these, or the macro refuses code the compiler accepts.
#
#   cpp/fuzz/rustc_nesting.sh [SHAPE...]   (default: all)
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

repeat() { printf "%.0s$1" $(seq "$2"); }

# body SHAPE N: the function body of depth N.
body() {
  case "$1" in
    parentheses) echo "$(repeat '(' "$2")1$(repeat ')' "$2")" ;;
    arrays) echo "let _ = $(repeat '[' "$2")1$(repeat ']' "$2"); 0" ;;
    blocks) echo "$(repeat '{' "$2")1$(repeat '}' "$2")" ;;
    if_blocks) echo "$(repeat 'if true { ' "$2")$(repeat '} ' "$2") 0" ;;
    match_arms) echo "$(repeat 'match 1 { _ => ' "$2")1$(repeat ' }' "$2")" ;;
    calls) echo "$(repeat 'g(' "$2")1$(repeat ')' "$2")" ;;
    negations) echo "$(repeat '- ' "$2")1" ;;
    closures) echo "let _ = $(repeat '|| ' "$2")1; 0" ;;
    references) echo "let _ = $(repeat '&' "$2")1; 0" ;;
    generic_arguments) echo "let _: $(repeat 'Vec<' "$2")u8$(repeat '>' "$2"); 0" ;;
    reference_types) echo "let _: $(repeat '&' "$2")u8; 0" ;;
    parenthesized_types) echo "let _: $(repeat '(' "$2")u8$(repeat ')' "$2"); 0" ;;
    array_types) echo "let _: $(repeat '[' "$2")u8$(repeat '; 1]' "$2"); 0" ;;
    fn_pointer_types) echo "let _: $(repeat 'fn() -> ' "$2")u8; 0" ;;
    tuple_patterns) echo "let $(repeat '(' "$2")x$(repeat ',)' "$2") = $(repeat '(' "$2")1$(repeat ',)' "$2"); x" ;;
    nested_functions) echo "$(repeat 'fn g() { ' "$2")$(repeat '} ' "$2") 0" ;;
    nested_modules) echo "$(repeat 'mod m { ' "$2")$(repeat '} ' "$2") 0" ;;
    additions) echo "$(repeat '1 + ' "$2")1" ;;
    else_ifs) echo "if false { 0 } $(repeat 'else if false { 0 } ' "$2")else { 1 }" ;;
    *) return 1 ;;
  esac
}

# The compiler's own stack overflow is the usual failure; the shell's notice
# of it goes with the compiler's output.
compiles() {
  { echo "fn g(x: i32) -> i32 { x }"; echo "pub fn f() -> i32 {"; body "$1" "$2"; echo "}"; } >"$work/f.rs"
  { timeout 300 rustc --edition 2021 --crate-type lib --emit=metadata -o "$work/f.rmeta" \
    "$work/f.rs"; } >/dev/null 2>&1
}

shapes=("$@")
[ ${#shapes[@]} -gt 0 ] ||
  shapes=(parentheses arrays blocks if_blocks match_arms calls negations closures references
    generic_arguments reference_types parenthesized_types array_types fn_pointer_types
    tuple_patterns nested_functions nested_modules additions else_ifs)
rustc --version
for shape in "${shapes[@]}"; do
  lo=1 hi=100000
  compiles "$shape" "$lo" 2>/dev/null || { echo "$shape: does not compile at depth 1"; continue; }
  if compiles "$shape" "$hi" 2>/dev/null; then
    echo "$shape: compiles at $hi"
    continue
  fi
  while [ $((hi - lo)) -gt $((lo / 100 + 1)) ]; do
    mid=$(((lo + hi) / 2))
    if compiles "$shape" "$mid" 2>/dev/null; then lo=$mid; else hi=$mid; fi
  done
  echo "$shape: compiles at $lo, fails at $hi"
done
