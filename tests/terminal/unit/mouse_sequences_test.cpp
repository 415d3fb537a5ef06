// The terminal's SGR mouse reports: what each one says, and how the key input hands them out
// only while they are asked for.

#include "terminal/mouse_sequences.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/keys.h"
#include "terminal/key_input.h"

namespace pemzo::terminal {
namespace {

using Kind = MouseReport::Kind;

TEST(MouseReportParse, WhatEachReportSays) {
  const struct {
    std::string bytes;
    std::optional<MouseReport> report;
  } cases[] = {
      {"\x1b[<0;12;5M", MouseReport{Kind::press, 0, 12, 5}},
      {"\x1b[<0;12;5m", MouseReport{Kind::release, 0, 12, 5}},
      {"\x1b[<1;1;1M", MouseReport{Kind::press, 1, 1, 1}},
      {"\x1b[<2;80;25M", MouseReport{Kind::press, 2, 80, 25}},
      {"\x1b[<64;40;10M", MouseReport{Kind::wheel_up, 0, 40, 10}},
      {"\x1b[<65;40;10M", MouseReport{Kind::wheel_down, 0, 40, 10}},
      // Shift, Meta and Ctrl held: the same report.
      {"\x1b[<4;12;5M", MouseReport{Kind::press, 0, 12, 5}},
      {"\x1b[<16;12;5M", MouseReport{Kind::press, 0, 12, 5}},
      {"\x1b[<81;40;10M", MouseReport{Kind::wheel_down, 0, 40, 10}},
      // Motion, the wheel tilted, extra buttons, a wheel "release": reports of nothing to do.
      {"\x1b[<32;12;5M", MouseReport{Kind::other, 0, 12, 5}},
      {"\x1b[<35;12;5M", MouseReport{Kind::other, 0, 12, 5}},
      {"\x1b[<66;12;5M", MouseReport{Kind::other, 0, 12, 5}},
      {"\x1b[<128;12;5M", MouseReport{Kind::other, 0, 12, 5}},
      {"\x1b[<64;12;5m", MouseReport{Kind::other, 0, 12, 5}},
      {"\x1b[<3;12;5M", MouseReport{Kind::other, 0, 12, 5}},
      {"\x1b[<0;99999;5M", MouseReport{Kind::press, 0, 99999, 5}},
      // Not SGR mouse reports.
      {"\x1b[<0;0;5M", std::nullopt},
      {"\x1b[<0;12;0M", std::nullopt},
      {"\x1b[<0;123456;5M", std::nullopt},
      {"\x1b[<0;12;5", std::nullopt},
      {"\x1b[<0;12;5MX", std::nullopt},
      {"\x1b[<0;12M", std::nullopt},
      {"\x1b[<;12;5M", std::nullopt},
      {"\x1b[<0;12;5;1M", std::nullopt},
      {"\x1b[0;12;5M", std::nullopt},
      {"\x1b[M #%", std::nullopt},
      {"\x1b[<0;12;5~", std::nullopt},
      {"\x1b[<-1;12;5M", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.empty() ? "nothing" : c.bytes.substr(1));
    EXPECT_EQ(parse_sgr_mouse(c.bytes), c.report);
  }
}

// The starts that are waited for: Esc [ < and numbers so far, nothing that has ended or could
// not become a report.
TEST(MouseReportParse, TheStartOfAReport) {
  for (const char* start :
       {"\x1b[<", "\x1b[<0", "\x1b[<0;", "\x1b[<0;12", "\x1b[<65;12;", "\x1b[<0;12;99999"})
    EXPECT_TRUE(starts_sgr_mouse(start)) << start + 1;
  for (const char* other : {"", "\x1b", "\x1b[", "\x1b[1;5", "\x1b[<0;12;5M", "\x1b[<;",
                            "\x1b[<0;;", "\x1b[<0;1;2;", "\x1b[<123456", "\x1b[<0a"})
    EXPECT_FALSE(starts_sgr_mouse(other)) << other;
}

// What the key input gives for `bytes` fed in pieces of `piece` bytes, with the reports on or
// off: the words, and the report kept with each keys::mouse_report.
struct Taken {
  std::vector<keystroke> words;
  std::vector<MouseReport> reports;
};
Taken feed(const std::string& bytes, bool reports_on, std::size_t piece = 64) {
  KeyInput input{KeyDecoder(fallback_sequences())};
  input.set_mouse_reports(reports_on);
  Taken t;
  std::int64_t now = 1000;
  auto take_all = [&] {
    int wait_ms = 0;
    while (std::optional<keystroke> k = input.next(now, &wait_ms)) {
      t.words.push_back(*k);
      if (*k == keys::mouse_report) {
        const std::optional<MouseReport> r = input.take_mouse_report();
        EXPECT_TRUE(r.has_value());
        if (r) t.reports.push_back(*r);
        EXPECT_FALSE(input.take_mouse_report().has_value()) << "taken once";
      }
    }
  };
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    input.feed(std::string_view(bytes).substr(at, piece));
    take_all();
  }
  // The terminal is quiet from here on: what is left settles once the wait is over.
  input.nothing_ready(now);
  now += KeyInput::link_lag_ms;
  input.nothing_ready(now);
  take_all();
  return t;
}

TEST(MouseReportParse, WhatEachOldReportSays) {
  const struct {
    std::string bytes;
    std::optional<MouseReport> report;
  } cases[] = {
      {"\x1b[M 8%", MouseReport{Kind::press, 0, 24, 5}},
      {"\x1b[M!!!", MouseReport{Kind::press, 1, 1, 1}},
      {"\x1b[M\"p9", MouseReport{Kind::press, 2, 80, 25}},
      {"\x1b[M#8%", MouseReport{Kind::release, 0, 24, 5}},
      {"\x1b[M`8%", MouseReport{Kind::wheel_up, 0, 24, 5}},
      {"\x1b[Ma8%", MouseReport{Kind::wheel_down, 0, 24, 5}},
      {"\x1b[M08%", MouseReport{Kind::press, 0, 24, 5}},  // Ctrl held
      {"\x1b[M@8%", MouseReport{Kind::other, 0, 24, 5}},  // a motion
      {"\x1b[M\xff\xff\xff", MouseReport{Kind::other, 0, 223, 223}},
      {"\x1b[M  %", std::nullopt},  // column 0
      {"\x1b[M 8", std::nullopt},
      {"\x1b[M 8%%", std::nullopt},
      {"\x1b[<0;1;1M", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(1));
    EXPECT_EQ(parse_old_mouse(c.bytes), c.report);
  }  // Through the key input: a report with the reports on, nothing with them off, in any pieces.
  const std::string bytes = "a\x1b[M 8%\x1b[M#8%b";
  const keystroke a = keys::from_char('a'), b = keys::from_char('b'), m = keys::mouse_report;
  for (const std::size_t piece : {std::size_t{64}, std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(piece);
    const Taken on = feed(bytes, true, piece);
    EXPECT_EQ(on.words, (std::vector<keystroke>{a, m, m, b}));
    EXPECT_EQ(on.reports,
              (std::vector<MouseReport>{{Kind::press, 0, 24, 5}, {Kind::release, 0, 24, 5}}));
    EXPECT_EQ(feed(bytes, false, piece).words, (std::vector<keystroke>{a, b}));
  }
}

TEST(MouseReportInput, HandedOutOnlyWhileAskedFor) {
  const std::string bytes = "a\x1b[<0;12;5M\x1b[<0;12;5mb\x1b[<65;3;4M\x1b[1;5Ac";
  const keystroke a = keys::from_char('a'), b = keys::from_char('b'), c = keys::from_char('c');
  for (const std::size_t piece : {std::size_t{64}, std::size_t{1}, std::size_t{5}}) {
    SCOPED_TRACE(piece);
    const Taken on = feed(bytes, true, piece);
    const keystroke m = keys::mouse_report, ctrl_up = 0x8DE0;
    EXPECT_EQ(on.words, (std::vector<keystroke>{a, m, m, b, m, ctrl_up, c}));
    EXPECT_EQ(on.reports, (std::vector<MouseReport>{{Kind::press, 0, 12, 5},
                                                    {Kind::release, 0, 12, 5},
                                                    {Kind::wheel_down, 0, 3, 4}}));
    const Taken off = feed(bytes, false, piece);
    EXPECT_EQ(off.words, (std::vector<keystroke>{a, b, ctrl_up, c}));
    EXPECT_TRUE(off.reports.empty());
  }
  // A start cut off by a pause is dropped once the wait is over; the key after it counts.
  {
    KeyInput input{KeyDecoder(fallback_sequences())};
    input.set_mouse_reports(true);
    int wait_ms = 0;
    input.feed("\x1b[<0;12");
    EXPECT_FALSE(input.next(1000, &wait_ms).has_value());
    input.nothing_ready(1000);
    EXPECT_FALSE(input.next(1000, &wait_ms).has_value());
    EXPECT_EQ(wait_ms, KeyInput::link_lag_ms);
    input.nothing_ready(1000 + wait_ms);
    EXPECT_FALSE(input.next(1000 + wait_ms, &wait_ms).has_value());
    input.feed("x");
    EXPECT_EQ(input.next(1200, &wait_ms), std::optional<keystroke>(keys::from_char('x')));
    EXPECT_FALSE(input.take_mouse_report().has_value());
  }
  // Other control sequences stay dropped with the reports on.
  EXPECT_EQ(feed("\x1b[?1;2c\x1b[<0;12M\x1b[99~x", true).words,
            std::vector<keystroke>{keys::from_char('x')});
}

}  // namespace
}  // namespace pemzo::terminal
