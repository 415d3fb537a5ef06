// Placeholder until this layer is written.
#include "flow/startup.h"
#include "flow/editor.h"

namespace pemzo {
int run_editor(Editor&, const std::vector<std::string>&) {
  return 0;
}
}  // namespace pemzo
namespace pemzo {
int pemzo_main(Host& host, const std::vector<std::string>& args) {
  Editor e(host);
  return run_editor(e, args);
}
void present(Editor& e) {
  if (e.ui != nullptr) e.ui->present(e.console);
}
}  // namespace pemzo
