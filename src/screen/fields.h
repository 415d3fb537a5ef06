#pragma once
// The status fields, the version row, the column header and the key-help rows. Each writes its
// text at its place in its attribute and leaves that attribute current.

namespace pemzo {

struct Editor;

void draw_name_field(Editor& e);
void draw_size_field(Editor& e);
void draw_offset_field(Editor& e);
void draw_page_field(Editor& e);  // also sets last_shown_page
void draw_changes_field(Editor& e);
void draw_header(Editor& e);  // clears header_pending
void draw_footer(Editor& e);

}  // namespace pemzo
