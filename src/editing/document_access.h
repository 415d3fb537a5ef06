#pragma once
// A look inside a document for tests, benchmarks and the fuzz target: its journal and its file
// stream, to set up a case or check an invariant. The program asks the document itself.

#include "editing/document.h"

namespace pemzo {

struct DocumentAccess {
  static ChangeJournal& journal(Document& d) { return d.journal_; }
  static const ChangeJournal& journal(const Document& d) { return d.journal_; }
  static FileStream& file(Document& d) { return d.file_; }
  static LoadedPage& page(Document& d) { return d.page_; }
};

}  // namespace pemzo
