#include "screen/popup.h"

#include <algorithm>

#include "screen/glyphs.h"
#include "screen/layout.h"

namespace pemzo {

const char* const pemzo_version = "2.45";
const char* const pemzo_build_date = "Apr  1 1997";

// The text after ") " on the first line of the usage windows; at most 45 characters so that
// the line stays inside the 71 columns of the usage window.
const char* const pemzo_credit = "a hex viewer and byte editor for one file";

namespace {

const char* const shared_lines[] = {
    "\r\n Pemzo allows you to edit virtually any DOS file!",
    "\r\n The cursor keys operate normally.",
    "\r\n F10 and ESC provide the same exit function.",
    "\r\n <END> moves to end display line, <HOME> to start of line.",
    "\r\n <CTRL><HOME> or <CTRL><PGUP> moves to start of file.",
    "\r\n <CTRL><END>  or <CTRL><PGDN> moves to end of file.",
    "\r\n In the ASCII portion of the display, ASCII input will change the file.",
    "\r\n Changes in the HEX display must be entered as such.",
    "\r\n The file will NOT be changed unless you answer 'Y'<CR> at the exit prompt.",
    "\r\n Pressing F9 will display the full extended character set in the ASCII area.",
    "\r\n When using HEX search: don't include spaces,letters are NOT case sensitive.",
    "\r\n 20 changes[bytes/characters] are allowed per session.",
    "\r\n If you press F10 (or ESC) and no changes have been made, Pemzo will exit.",
};

std::vector<std::string> list_start(bool with_credit) {
  return {"Pemzo ", pemzo_version, " (", pemzo_build_date,
          with_credit ? std::string(") ") + pemzo_credit : std::string(") ")};
}

std::vector<std::string> make_usage_list() {
  std::vector<std::string> l = list_start(true);
  l.insert(l.end(),
           {"\r\n Usage: Pemzo [-hH?] filename.ext [-b]", "\r\n  -h, -H or -? gives extended help.",
            "\r\n  -B or -b after filename.ext forces BIOS video.",
            "\r\n Options may use '-' or '/'.", "\r\n Items in [] are optional."});
  return l;
}

std::vector<std::string> make_extended_usage_list() {
  std::vector<std::string> l = list_start(true);
  l.push_back("\r\nExtended usage:");
  l.insert(l.end(), std::begin(shared_lines), std::end(shared_lines));
  return l;
}

std::vector<std::string> make_help_list() {
  std::vector<std::string> l = list_start(false);
  l.insert(l.end(), std::begin(shared_lines), std::end(shared_lines));
  l.push_back("\r\n Changes to the file will be highlited when the changed page is displayed.");
  return l;
}

struct HelpScreen {
  int left, top, right, bottom;
};
constexpr HelpScreen help_screens[] = {
    {1, 10, 73, 17},
    {1, 4, 79, 20},
    {help_window_left, help_window_top, help_window_right, help_window_bottom}};

constexpr int help_text_colour = 0, help_background = 3;

struct FrameChars {
  std::uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};
constexpr FrameChars single_frame_chars{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
constexpr FrameChars double_frame_chars{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

// The saved rectangle reaches one column right and one row below the pop-up when there is a
// shadow and the pop-up leaves room for it on the right. Opening and closing both use this,
// so the restored rectangle is always the saved one.
int shadow_extra(const Console& console, popup_shadow shadow_style, int right) {
  return shadow_style != popup_shadow::none && right < console.columns() ? 1 : 0;
}

// One cell written through BIOS video 09h: the byte as its glyph whatever its code, and no
// wrap or scroll, so that the frame's and the shadow's last cells leave the window as it is.
void write_cell(Console& console, int column, int row, std::uint8_t ch, std::uint8_t attr) {
  console.bios_set_cursor(row - 1, column - 1);
  console.bios_write_char(ch, attr);
}

// The character saved from screen cell (column, row) under the open pop-up.
std::uint8_t saved_char(const WindowStack& w, int column, int row) {
  const text_info& p = w.current_window;
  const int width = p.winright - p.winleft + 2;  // the saved rectangle includes the shadow
  const std::size_t at =
      (static_cast<std::size_t>(row - p.wintop) * static_cast<std::size_t>(width) +
       static_cast<std::size_t>(column - p.winleft)) *
      2;
  return at < w.saved_cells.size() ? w.saved_cells[at] : static_cast<std::uint8_t>(' ');
}

void release_saved_cells(WindowStack& w) {
  std::vector<std::uint8_t>().swap(w.saved_cells);
}

// The terminal's SGR colour number of a PC colour (black, blue, green, cyan, red, magenta,
// brown, grey).
constexpr int sgr_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_sgr(std::string& out, std::uint8_t attr, std::uint8_t normal) {
  if (attr == normal) {
    out += "\x1b[0m";  // the console's normal attribute shows in the terminal's own colours
    return;
  }
  const int fg = ((attr & 0x08) != 0 ? 90 : 30) + sgr_colour[attr & 0x07];
  const int bg = 40 + sgr_colour[(attr >> 4) & 0x07];
  out += "\x1b[" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

}  // namespace

const std::vector<std::string>& help_list_for(help_kind kind) {
  static const std::vector<std::string> usage_list = make_usage_list();
  static const std::vector<std::string> extended_usage_list = make_extended_usage_list();
  static const std::vector<std::string> help_list = make_help_list();
  static const std::vector<std::string> none;
  switch (kind) {
    case help_kind::usage:
      return usage_list;
    case help_kind::extended_usage:
      return extended_usage_list;
    case help_kind::help_window:
      return help_list;
    default:
      return none;
  }
}

exit_or_continue open_popup(PopupContext& c, int left, int top, int right, int bottom,
                            int text_colour, int background, popup_frame frame_style,
                            popup_shadow shadow_style) {
  Console& con = c.console;
  WindowStack& w = c.windows;
  int row = 0, column = 0;
  con.bios_read_cursor(&row, &column);
  w.cursor_row_at_open = row;
  w.last_bottom = bottom;

  if (c.scr_lines == 0) {
    if (c.stdout_text != nullptr) {
      *c.stdout_text += "scr_lines NOT initialized! Aborting!\n";
      *c.stdout_text += "To init 'int scr_lines = peekb(0x0040,0x0084)+1;'\n";
    }
    return 1;
  }
  if (bottom > c.scr_lines - 1) {
    bottom = c.scr_lines - 1;
    w.last_bottom = bottom;
  }
  const int extra = shadow_extra(con, shadow_style, right);
  if (w.depth >= 2) return std::nullopt;

  text_info before{};
  con.gettextinfo(&before);

  // The saved cells stand for a heap buffer taken per pop-up: without it nothing is drawn, and
  // neither is anything when the rectangle does not lie on the screen, since it could not be
  // given back.
  if (w.simulate_no_memory) {
    w.simulate_no_memory = false;
    return std::nullopt;
  }
  if (right < left || bottom < top) return std::nullopt;
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(right - left + 1 + extra) *
                                      static_cast<std::size_t>(bottom - top + 1 + extra) * 2,
                                  0);
  if (!con.gettext(left, top, right + extra, bottom + extra, cells.data())) return std::nullopt;

  w.saved_state = before;
  w.saved_cells = std::move(cells);

  con.window(left, top, right, bottom);
  con.textcolor(text_colour);
  con.textbackground(background);
  con.gettextinfo(&w.current_window);
  w.frame_style = frame_style;
  w.shadow_style = shadow_style;
  draw_popup_frame(c);
  ++w.depth;
  return std::nullopt;
}

void draw_popup_frame(PopupContext& c) {
  Console& con = c.console;
  WindowStack& w = c.windows;
  const text_info p = w.current_window;
  const int left = p.winleft, top = p.wintop, right = p.winright, bottom = p.winbottom;

  con.clrscr();

  if (w.shadow_style != popup_shadow::none && shadow_extra(con, w.shadow_style, right) == 1) {
    const std::uint8_t shadow = attr::shadow;
    auto shadow_char = [&](int column, int row) {
      return w.shadow_style == popup_shadow::blank ? static_cast<std::uint8_t>(' ')
                                                   : saved_char(w, column, row);
    };
    for (int row = top + 1; row <= bottom; ++row)
      write_cell(con, right + 1, row, shadow_char(right + 1, row), shadow);
    for (int column = left + 1; column <= right + 1; ++column)
      write_cell(con, column, bottom + 1, shadow_char(column, bottom + 1), shadow);
  }

  if (w.frame_style != popup_frame::none) {
    const FrameChars& f =
        w.frame_style == popup_frame::single_line ? single_frame_chars : double_frame_chars;
    const std::uint8_t a = p.attribute;
    write_cell(con, left, top, f.top_left, a);
    write_cell(con, left, bottom, f.bottom_left, a);
    for (int column = left + 1; column < right; ++column) {
      write_cell(con, column, top, f.horizontal, a);
      write_cell(con, column, bottom, f.horizontal, a);
    }
    if (right > left) {
      write_cell(con, right, top, f.top_right, a);
      write_cell(con, right, bottom, f.bottom_right, a);
    }
    for (int row = top + 1; row < bottom; ++row) {
      write_cell(con, left, row, f.vertical, a);
      write_cell(con, right, row, f.vertical, a);
    }
    con.window(left + 1, top + 1, right - 1, bottom - 1);
    w.current_window.curx = 1;
    w.current_window.cury = 1;
  }
  con.gotoxy(1, 1);
}

void close_popup(PopupContext& c) {
  Console& con = c.console;
  WindowStack& w = c.windows;
  if (w.depth <= 1) return;
  const text_info& p = w.current_window;
  const int s = shadow_extra(con, w.shadow_style, p.winright);
  if (w.has_saved_cells())
    con.puttext(p.winleft, p.wintop, p.winright + s, p.winbottom + s, w.saved_cells.data());
  release_saved_cells(w);

  --w.depth;
  w.current_window = w.saved_state;
  const text_info& before = w.saved_state;
  con.textattr(before.attribute);
  con.window(before.winleft, before.wintop, before.winright, before.winbottom);
  // Through the BIOS so that a cursor that stood outside the window comes back too.
  con.bios_set_cursor(before.wintop - 1 + before.cury - 1, before.winleft - 1 + before.curx - 1);
}

void close_all_popups(PopupContext& c) {
  Console& con = c.console;
  WindowStack& w = c.windows;
  if (w.depth <= 1) return;
  release_saved_cells(w);
  con.textattr(w.current_window.attribute);
  const int last_row = c.scr_lines - 1;
  con.window(1, 1, con.columns(), last_row);
  // The 0-based row is passed as a 1-based one: one row above where the cursor stood, or the
  // row below the shadow. A row past the window's end becomes its last row.
  int row = w.cursor_row_at_open > w.last_bottom ? w.cursor_row_at_open : w.last_bottom + 2;
  row = std::clamp(row, 1, std::max(last_row, 1));
  con.gotoxy(1, row);
}

exit_or_continue show_help_screen(PopupContext& c, help_kind kind) {
  const HelpScreen& h = help_screens[static_cast<int>(kind)];
  const int depth_before = c.windows.depth;
  const exit_or_continue r =
      open_popup(c, h.left, h.top, h.right, h.bottom, help_text_colour, help_background,
                 popup_frame::double_line, popup_shadow::keeping_characters);
  if (r) return r;
  // Without its window the text is not written: it would land on the screen in force, which
  // nothing would then restore.
  if (c.windows.depth > depth_before) {
    for (const std::string& item : help_list_for(kind)) c.console.cputs(item.c_str());
  }
  if (kind == help_kind::help_window) return std::nullopt;
  close_all_popups(c);
  return 1;
}

bool open_text_window(PopupContext& c, int left, int top, int right, int bottom) {
  const int depth_before = c.windows.depth;
  open_popup(c, left, top, right, bottom, help_text_colour, help_background,
             popup_frame::double_line, popup_shadow::keeping_characters);
  return c.windows.depth > depth_before;
}

std::string render_rows_for_stdout(const Console& console, int first_row, int last_row,
                                   bool colour) {
  text_info info{};
  console.gettextinfo(&info);
  const std::uint8_t normal = info.normattr;
  first_row = std::max(first_row, 1);
  last_row = std::min(last_row, console.rows());

  std::string out;
  for (int row = first_row; row <= last_row; ++row) {
    // Only the untouched cells at the row's end are left off: blanks in the normal attribute.
    // The pop-up and its shadow are never blanks in it.
    int end = console.columns();
    while (end >= 1) {
      const Cell cell = console.cell(end, row);
      if (!((cell.ch == ' ' || cell.ch == 0x00) && cell.attr == normal)) break;
      --end;
    }
    bool coloured = false;
    int run_attr = -1;
    for (int column = 1; column <= end; ++column) {
      const Cell cell = console.cell(column, row);
      if (colour && cell.attr != run_attr) {
        append_sgr(out, cell.attr, normal);
        run_attr = cell.attr;
        coloured = true;
      }
      out += cp437_utf8(cell.ch);
    }
    if (coloured) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}

}  // namespace pemzo
