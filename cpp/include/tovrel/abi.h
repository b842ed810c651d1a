/* The boundary between the Rust bridge and the C++ core.
 *
 * The bridge flattens the two token streams of one expansion (the attribute's
 * argument, then the annotated item) into one table of plain structs, in
 * pre-order, and hands it to tovrel_expand. The core answers with a flat list
 * of output ops, which the bridge turns back into a TokenStream. The core never
 * calls back into Rust, so no unwind can cross this boundary.
 *
 * This header is mirrored by src/bridge.rs; the two must change together. */
#ifndef TOVREL_ABI_H
#define TOVREL_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum tovrel_token_kind {
  TOVREL_GROUP = 0,
  TOVREL_IDENT = 1,
  TOVREL_PUNCT = 2,
  TOVREL_LITERAL = 3,
};

enum tovrel_delimiter {
  TOVREL_PARENTHESIS = 0,
  TOVREL_BRACE = 1,
  TOVREL_BRACKET = 2,
  TOVREL_NONE = 3, /* an invisible group */
};

enum tovrel_spacing {
  TOVREL_ALONE = 0,
  TOVREL_JOINT = 1,
};

/* Span ids are the bridge's names for spans; the core only passes them back.
 * Id 0 is reserved: it means Span::call_site() of the expansion. Every id in
 * a table is below its span_count. */
#define TOVREL_CALL_SITE 0u

/* One token tree node. A group is followed by the tokens of its subtree
 * (`len` of them), so a reader steps over it with index + 1 + len. */
typedef struct tovrel_token {
  uint8_t kind;      /* tovrel_token_kind */
  uint8_t delimiter; /* group: tovrel_delimiter */
  uint8_t spacing;   /* punct: tovrel_spacing */
  uint8_t raw;       /* ident: 1 for a raw identifier (text holds no r#) */
  uint32_t ch;       /* punct: the character */
  uint32_t span;     /* every token; for a group its whole span */
  uint32_t span_open;  /* group: the opening delimiter's span */
  uint32_t span_close; /* group: the closing delimiter's span */
  uint32_t len;        /* group: number of tokens in its subtree */
  uint32_t text_off;   /* ident, literal: text in the byte arena */
  uint32_t text_len;
} tovrel_token;

/* One expansion's input: tokens [0, arg_count) are the attribute's argument,
 * tokens [arg_count, token_count) the annotated item. */
typedef struct tovrel_input {
  const tovrel_token* tokens;
  uint32_t token_count;
  uint32_t arg_count;
  const char* text; /* byte arena of identifier and literal texts (UTF-8) */
  uint32_t text_len;
  uint32_t span_count; /* every span id in the table is below this */
} tovrel_input;

enum tovrel_op_kind {
  /* Copy input token `index` exactly as it came (a group with its subtree). */
  TOVREL_OP_COPY = 0,
  /* A new identifier: text, raw, span. */
  TOVREL_OP_IDENT = 1,
  /* A new punct: ch, spacing, span. */
  TOVREL_OP_PUNCT = 2,
  /* A new string literal made by Literal::string from text, with span. */
  TOVREL_OP_STRING = 3,
  /* Source text parsed by the compiler; every token gets the call site. */
  TOVREL_OP_PARSE = 4,
  /* Open a group: delimiter, span (set on the group and both delimiters). */
  TOVREL_OP_OPEN = 5,
  /* Close the innermost open group. */
  TOVREL_OP_CLOSE = 6,
};

typedef struct tovrel_op {
  uint8_t kind; /* tovrel_op_kind */
  uint8_t delimiter;
  uint8_t spacing;
  uint8_t raw;
  uint32_t ch;
  uint32_t span;
  uint32_t index; /* COPY: the input token */
  uint32_t text_off; /* IDENT, STRING, PARSE: text in the output arena */
  uint32_t text_len;
} tovrel_op;

enum tovrel_status {
  TOVREL_OK = 0,
  /* The input table broke its own rules: a bug in the bridge, reported
   * with `message`; `ops` is empty. */
  TOVREL_MALFORMED_INPUT = 1,
};

typedef struct tovrel_output {
  uint32_t status; /* tovrel_status */
  const tovrel_op* ops;
  uint32_t op_count;
  const char* text; /* output byte arena */
  uint32_t text_len;
  const char* message; /* status != TOVREL_OK: what was wrong, NUL-terminated */
} tovrel_output;

/* Expands one use of the attribute. Never returns NULL; the result is owned
 * by the caller and released with tovrel_output_free. */
tovrel_output* tovrel_expand(const tovrel_input* input);

void tovrel_output_free(tovrel_output* output);

#ifdef __cplusplus
}
#endif

#endif /* TOVREL_ABI_H */
