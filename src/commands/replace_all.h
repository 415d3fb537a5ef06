#pragma once
// Replace with A: every match from one offset on, at once, under one watch for the whole run:
// after 0.3 s the message line counts what has been replaced, Esc stops the run after the
// match being replaced (what was replaced stays, and is counted), a stop signal or the
// terminal's end stops it at once.

#include "editing/bulk_replace.h"

namespace pemzo {

struct Editor;

BulkReplaceOutcome replace_all_matches(Editor& e, const BulkReplaceRequest& request);

}  // namespace pemzo
