#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "attribute_style.h"
#include "screen/glyphs.h"
#include "screen/layout.h"

namespace pemzo::terminal {
namespace {

TEST(Glyphs, CodePage437AsUtf8AndCodePoints) {
  const struct {
    std::uint8_t byte;
    const char* utf8;
    char32_t code_point;
    char ascii;
  } cases[] = {
      {0x00, " ", 0x20, ' '},   {0x01, "☺", 0x263A, '.'}, {0x0A, "◙", 0x25D9, '.'},
      {0x1B, "←", 0x2190, '<'}, {0x41, "A", 0x41, 'A'},   {0x7E, "~", 0x7E, '~'},
      {0x7F, "⌂", 0x2302, '.'}, {0x80, "Ç", 0xC7, 'C'},   {0xB3, "│", 0x2502, '|'},
      {0xBA, "║", 0x2551, '|'}, {0xBB, "╗", 0x2557, '+'}, {0xC4, "─", 0x2500, '-'},
      {0xC9, "╔", 0x2554, '+'}, {0xCD, "═", 0x2550, '-'}, {0xDA, "┌", 0x250C, '+'},
      {0xDB, "█", 0x2588, '#'}, {0xE1, "ß", 0xDF, 'B'},   {0xFA, "·", 0xB7, '.'},
      {0xFF, " ", 0x20, ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_STREQ(cp437_utf8(c.byte), c.utf8);
    EXPECT_EQ(cp437_codepoint(c.byte), c.code_point);
    EXPECT_EQ(cp437_ascii(c.byte), c.ascii);
  }
}

TEST(Glyphs, NoByteReachesTheTerminalAsAControlCode) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char32_t cp = cp437_codepoint(static_cast<std::uint8_t>(b));
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0));
    const std::string utf8 = cp437_utf8(static_cast<std::uint8_t>(b));
    EXPECT_FALSE(utf8.empty());
    for (char ch : utf8) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20);
    const char a = cp437_ascii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F);
  }
}

TEST(AttributeStyle, ColoursFollowTheTerminalsDepth) {
  using D = ColourDepth;
  const struct {
    std::uint8_t attr;
    D depth;
    CellStyle want;
  } cases[] = {
      {0x07, D::sixteen, {7, 0, false, false, false}},
      {0x30, D::sixteen, {0, 6, false, false, false}},   // black on cyan
      {0x4E, D::sixteen, {11, 1, false, false, false}},  // yellow (bright brown) on red
      {0x1F, D::sixteen, {15, 4, false, false, false}},  // bright white on blue
      {0x0C, D::sixteen, {9, 0, false, false, false}},   // bright red
      {0x4E, D::eight, {3, 1, true, false, false}},      // bold brown on red
      {0x0A, D::eight, {2, 0, true, false, false}},
      {0x03, D::eight, {6, 0, false, false, false}},
      {0xB0, D::sixteen, {0, 6, false, false, false}},  // blink bit ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    EXPECT_EQ(style_for(c.attr, c.depth), c.want);
  }
}

TEST(AttributeStyle, WithoutColourTheScreensRolesStayApart) {
  auto key = [](std::uint8_t a) {
    const CellStyle s = style_for(a, ColourDepth::none);
    return std::make_tuple(s.bold, s.reverse, s.underline);
  };
  // Plain data, row offsets and pop-ups, prompts, changed bytes and the shadow.
  const std::uint8_t roles[] = {attr::page_row, attr::row_offset, attr::prompt, attr::changed_byte,
                                attr::shadow};
  std::set<std::tuple<bool, bool, bool>> seen;
  for (std::uint8_t a : roles) seen.insert(key(a));
  EXPECT_EQ(seen.size(), std::size(roles));
  EXPECT_EQ(key(attr::page_row), std::make_tuple(false, false, false));
  EXPECT_TRUE(std::get<1>(key(attr::row_offset)));
  EXPECT_TRUE(std::get<1>(key(attr::changed_byte)));
}

}  // namespace
}  // namespace pemzo::terminal

namespace pemzo::terminal {
namespace {

// The six byte classes of Ctrl+K and a changed byte look different from one another with 16
// colours, with 8 and with none.
TEST(AttributeStyle, ByteClassesStayApartAtEveryDepth) {
  const std::uint8_t looks[] = {attr::class_nul,     attr::class_text, attr::class_space,
                                attr::class_control, attr::class_high, attr::class_ff,
                                attr::changed_byte};
  for (const ColourDepth depth : {ColourDepth::sixteen, ColourDepth::eight, ColourDepth::none}) {
    std::set<std::tuple<int, int, bool, bool, bool>> seen;
    for (const std::uint8_t a : looks) {
      const CellStyle s = style_for(a, depth);
      // Colours count only where the terminal shows them.
      const bool colour = depth != ColourDepth::none;
      seen.insert({colour ? s.fg : 0, colour ? s.bg : 0, s.bold, s.reverse, s.underline});
      if (colour) {
        EXPECT_NE(s.fg, s.bg) << "text as dark as its background: " << int(a);
      }
    }
    EXPECT_EQ(seen.size(), std::size(looks)) << "depth " << static_cast<int>(depth);
  }
  // Without colour they are plain, bold, reverse, bold reverse, underline, reverse underline,
  // and the changed byte all three.
  const CellStyle changed = style_for(attr::changed_byte, ColourDepth::none);
  EXPECT_TRUE(changed.bold && changed.reverse && changed.underline);
}

}  // namespace
}  // namespace pemzo::terminal

namespace pemzo::terminal {
namespace {

// A byte that differs from the compared file stands apart from a plain byte and from a changed
// byte (drawn over it) with 16 colours, with 8 and with none.
TEST(AttributeStyle, DifferingBytesStayApartAtEveryDepth) {
  for (const ColourDepth depth : {ColourDepth::sixteen, ColourDepth::eight, ColourDepth::none}) {
    std::set<std::tuple<int, int, bool, bool, bool>> seen;
    for (const std::uint8_t a : {attr::page_row, attr::differing, attr::changed_byte}) {
      const CellStyle s = style_for(a, depth);
      const bool colour = depth != ColourDepth::none;
      seen.insert({colour ? s.fg : 0, colour ? s.bg : 0, s.bold, s.reverse, s.underline});
      if (colour) {
        EXPECT_NE(s.fg, s.bg) << int(a);
      }
    }
    EXPECT_EQ(seen.size(), 3u) << "depth " << static_cast<int>(depth);
  }
}

}  // namespace
}  // namespace pemzo::terminal

namespace pemzo::terminal {
namespace {

// The selection (Ctrl+T) looks like none of the page's other cells with 16 colours, with 8 and
// with none: plain bytes, each byte class, a difference, a changed byte, a typed character.
TEST(AttributeStyle, TheSelectionStandsApartAtEveryDepth) {
  const std::uint8_t others[] = {attr::page_row,      attr::class_text,   attr::class_space,
                                 attr::class_control, attr::class_high,   attr::class_ff,
                                 attr::differing,     attr::changed_byte, attr::typed_char};
  for (const ColourDepth depth : {ColourDepth::sixteen, ColourDepth::eight, ColourDepth::none}) {
    const bool colour = depth != ColourDepth::none;
    auto look = [&](std::uint8_t a) {
      const CellStyle s = style_for(a, depth);
      return std::make_tuple(colour ? s.fg : 0, colour ? s.bg : 0, s.bold, s.reverse, s.underline);
    };
    for (const std::uint8_t a : others)
      EXPECT_NE(look(attr::selected), look(a))
          << "depth " << static_cast<int>(depth) << " attr " << int(a);
  }
  const CellStyle plain = style_for(attr::selected, ColourDepth::none);
  EXPECT_TRUE(plain.bold && plain.underline && !plain.reverse);
}

}  // namespace
}  // namespace pemzo::terminal
