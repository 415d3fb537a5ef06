/*
 * Runs terminfo capability strings through without_padding and compares each result with the
 * expected text, covering well-formed delay markers, which vanish, and malformed ones, which stay
 * as they are.
 */
#include "terminal/terminfo_padding.h"

#include <gtest/gtest.h>

namespace pemzo::terminal {
namespace {

TEST(TerminfoPadding, MarkersAreDroppedAndEverythingElseKept) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},  // vt100's clear
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},
      {"$<2*>a$<1.5/>b$<3*/>", "ab"},
      {"$<.5>x", "x"},
      {"a$<5", "a$<5"},      // not closed
      {"a$<>b", "a$<>b"},    // no number
      {"a$<x>b", "a$<x>b"},  // not a number
      {"a$<1.2.3>b", "a$<1.2.3>b"},
      {"$$<5>", "$"},
      {"", ""},
  };
  // Streaming the input names the failing case.
  for (const auto& c : cases) EXPECT_EQ(without_padding(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pemzo::terminal
