/*
 * Runs one bulk replace over the requested range, with a watch called back along the way.
 */
#include "commands/replace_all.h"

#include "commands/editor.h"
#include "commands/scan_watch.h"

namespace pemzo {

BulkReplaceOutcome replace_all_matches(Editor& e, const BulkReplaceRequest& request) {
  const file_offset start = request.scan.start, end = request.scan.end;
  ScanWatch watch(e, end - start, "Replacing");
  watch.begin_pass(start, false);
  e.doc.advise_sequential(start, end - start);
  return bulk_replace(e.doc, request, [&watch](file_offset reached, long replaced) {
    // Set before the watch runs, so a count it shows is current.
    watch.count(replaced);
    return watch(reached);
  });
}

}  // namespace pemzo
