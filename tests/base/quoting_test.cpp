// File names quoted for messages outside the editor's screen.
#include "base/quoting.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace pemzo {
namespace {

struct QuoteCase {
  std::string name;
  std::string utf8;   // as shown in a UTF-8 locale
  std::string ascii;  // as shown in any other locale
};

// The expected texts are those of GNU ls --quoting-style=shell-escape, but for a quote next
// to an escape, where ls adds an empty '' of its own.
const QuoteCase cases[] = {
    {"plain.bin", "plain.bin", "plain.bin"},
    {"", "", ""},
    {"dir/a b 'c' \"d\" $e", "dir/a b 'c' \"d\" $e",
     "dir/a b 'c' \"d\" $e"},  // printable: as typed
    {"caf\xC3\xA9", "caf\xC3\xA9", "'caf'$'\\303\\251'"},
    {"\x1B]0;x\a", "''$'\\033'']0;x'$'\\a'", "''$'\\033'']0;x'$'\\a'"},
    {"a\nb", "'a'$'\\n''b'", "'a'$'\\n''b'"},
    {"\nx", "''$'\\n''x'", "''$'\\n''x'"},
    {"x\r", "'x'$'\\r'", "'x'$'\\r'"},
    {"tab\tx", "'tab'$'\\t''x'", "'tab'$'\\t''x'"},
    {"del\x7F", "'del'$'\\177'", "'del'$'\\177'"},
    {"nul\x01\x02", "'nul'$'\\001\\002'", "'nul'$'\\001\\002'"},
    {"bad\xFF", "'bad'$'\\377'", "'bad'$'\\377'"},
    {"c1\xC2\x9B[2J", "'c1'$'\\302\\233''[2J'", "'c1'$'\\302\\233''[2J'"},  // U+009B, CSI
    {"\xC2\xA0nbsp", "\xC2\xA0nbsp", "''$'\\302\\240''nbsp'"},              // U+00A0 prints
    {"\xE9t\xE9", "''$'\\351''t'$'\\351'", "''$'\\351''t'$'\\351'"},        // Latin-1, not UTF-8
    {"over\xC0\xAF", "'over'$'\\300\\257'", "'over'$'\\300\\257'"},         // overlong '/'
    {"sur\xED\xA0\x80", "'sur'$'\\355\\240\\200'", "'sur'$'\\355\\240\\200'"},
    {"cut\xE2\x82", "'cut'$'\\342\\202'", "'cut'$'\\342\\202'"},  // truncated
    {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", "''$'\\360\\237\\230\\200''!'"},
    {"big\xF4\x90\x80\x80", "'big'$'\\364\\220\\200\\200'", "'big'$'\\364\\220\\200\\200'"},
    {"it's\a", "'it'\\''s'$'\\a'", "'it'\\''s'$'\\a'"},
    {"\x1B[?1049h\x1B[?25l", "''$'\\033''[?1049h'$'\\033''[?25l'",
     "''$'\\033''[?1049h'$'\\033''[?25l'"},
};

TEST(QuoteName, PlainNamesStayAndOthersAreEscaped) {
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(quote_name(c.name, true), c.utf8) << c.utf8;
    EXPECT_EQ(quote_name(c.name, false), c.ascii) << c.ascii;
  }
}

TEST(QuoteName, NoControlByteSurvivesQuoting) {
  for (int b = 0; b < 256; ++b) {
    const std::string name = "x" + std::string(1, static_cast<char>(b)) + "y";
    for (bool utf8 : {true, false}) {
      for (unsigned char c : quote_name(name, utf8)) {
        EXPECT_FALSE(c < 0x20 || c == 0x7F || (!utf8 && c >= 0x80)) << b;
      }
    }
  }
}

// A quoted text is a shell word that gives the name back (bash reads $'...').
TEST(QuoteName, BashReadsTheQuotedNameBack) {
  char script[] = "/tmp/pemzo-quote-XXXXXX";
  const int fd = mkstemp(script);
  ASSERT_GE(fd, 0);
  close(fd);
  for (const QuoteCase& c : cases) {
    if (c.ascii == c.name) continue;  // shown as typed, not as a shell word
    {
      std::ofstream f(script, std::ios::binary | std::ios::trunc);
      f << "printf %s " << quote_name(c.name, false);
    }
    FILE* p = popen((std::string("bash ") + script).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string back;
    char buf[256];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) back.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << c.ascii;
    EXPECT_EQ(back, c.name) << c.ascii;
  }
  unlink(script);
}

}  // namespace
}  // namespace pemzo
