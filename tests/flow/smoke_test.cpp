/*
 * Runs a session on a three-byte file, ended by queued Esc.
 */
#include <gtest/gtest.h>

#include "screen/keys.h"
#include "support/harness.h"

namespace pemzo::test {
TEST(Smoke, HarnessRuns) {
  TempFile f("abc");
  Session s;
  s.keys({keys::esc});
  s.run({f.path()});
  SUCCEED();
}
}  // namespace pemzo::test
