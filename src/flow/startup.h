#pragma once

#include <string>
#include <vector>

namespace pemzo {

class Host;
struct Editor;

// The whole program on `host`: start-up, the main loop, the closing steps. `args` includes the
// program's name. Returns the exit status.
int run_editor(Editor& e, const std::vector<std::string>& args);
int pemzo_main(Host& host, const std::vector<std::string>& args);

}  // namespace pemzo
