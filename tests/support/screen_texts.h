#pragma once
// The labels of the status fields as the screen shows them, spelled once for every test that
// reads a field: a test writes page_label + "0003", so that a new label is one change here.

#include <string>

namespace pemzo {

inline const std::string page_label = "Page:";
inline const std::string changes_label = "Changes:";

}  // namespace pemzo
