/*
 * Looks ahead without moving the cursor, stepping over each delimited group as one token.
 */
#include "cursor.h"

namespace tovrel {

TokenIndex Cursor::peek_far(unsigned n) const {
  TokenIndex j = skip_invisible(pos_);
  for (; n > 0 && j < end_; --n) j = skip_invisible(tokens_->subtree_end_at(j));
  return j < end_ ? j : kNoToken;
}

}  // namespace tovrel
