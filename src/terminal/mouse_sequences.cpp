#include "terminal/mouse_sequences.h"

namespace pemzo::terminal {
namespace {

// A decimal number of one to five digits at the start of `in`, which is then past it.
std::optional<int> take_number(std::string_view* in) {
  int n = 0;
  std::size_t k = 0;
  while (k < in->size() && k < 6 && (*in)[k] >= '0' && (*in)[k] <= '9')
    n = n * 10 + ((*in)[k++] - '0');
  if (k == 0 || k > 5) return std::nullopt;
  in->remove_prefix(k);
  return n;
}

bool take(std::string_view* in, char c) {
  if (in->empty() || in->front() != c) return false;
  in->remove_prefix(1);
  return true;
}

// The report of button code `b` (its modifiers, motion, wheel and extra-button bits included)
// at (column, row); `pressed` false for a release.
MouseReport report_of(int b, int column, int row, bool pressed) {
  MouseReport r;
  r.column = column;
  r.row = row;
  // The low two bits name the button; 4, 8 and 16 are Shift, Meta and Ctrl (taken as they
  // come), 32 a motion, 64 the wheel, 128 the extra buttons.
  const int button = b & 3;
  if ((b & (32 | 128)) != 0) {
    r.kind = MouseReport::Kind::other;
  } else if ((b & 64) != 0) {
    r.kind = !pressed      ? MouseReport::Kind::other
             : button == 0 ? MouseReport::Kind::wheel_up
             : button == 1 ? MouseReport::Kind::wheel_down
                           : MouseReport::Kind::other;  // the wheel tilted sideways
  } else if (button == 3) {
    r.kind = MouseReport::Kind::other;
  } else {
    r.kind = pressed ? MouseReport::Kind::press : MouseReport::Kind::release;
    r.button = button;
  }
  return r;
}

}  // namespace

std::optional<MouseReport> parse_old_mouse(std::string_view in) {
  if (in.size() != 6 || !in.starts_with("\x1b[M")) return std::nullopt;
  const int b = static_cast<unsigned char>(in[3]) - 32;
  const int column = static_cast<unsigned char>(in[4]) - 32;
  const int row = static_cast<unsigned char>(in[5]) - 32;
  if (b < 0 || column < 1 || row < 1) return std::nullopt;
  // A release says no button: button code 3, its modifiers kept.
  if ((b & 3) == 3 && (b & (32 | 64)) == 0) {
    MouseReport r;
    r.kind = MouseReport::Kind::release;
    r.column = column;
    r.row = row;
    return r;
  }
  return report_of(b, column, row, true);
}

bool starts_sgr_mouse(std::string_view in) {
  if (!in.starts_with("\x1b[<")) return false;
  in.remove_prefix(3);
  int separators = 0;
  std::size_t digits = 0;
  for (const char c : in) {
    if (c == ';') {
      if (digits == 0 || ++separators > 2) return false;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 5) return false;
    } else {
      return false;  // an end, or a byte no report has
    }
  }
  return true;
}

std::optional<MouseReport> parse_sgr_mouse(std::string_view in) {
  if (!in.starts_with("\x1b[<")) return std::nullopt;
  in.remove_prefix(3);
  const std::optional<int> b = take_number(&in);
  if (!b || !take(&in, ';')) return std::nullopt;
  const std::optional<int> x = take_number(&in);
  if (!x || !take(&in, ';')) return std::nullopt;
  const std::optional<int> y = take_number(&in);
  if (!y || in.size() != 1 || (in[0] != 'M' && in[0] != 'm')) return std::nullopt;
  if (*x < 1 || *y < 1) return std::nullopt;
  return report_of(*b, *x, *y, in[0] == 'M');
}

}  // namespace pemzo::terminal
