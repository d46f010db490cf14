/*
 * Supplies the base Notify, which throws std::logic_error naming the path it received.
 */
#include "devtools/BaseController.h"

#include <stdexcept>

void BaseController::Notify(const std::string& path, const void*, const std::vector<std::any>&) {
  throw std::logic_error("BaseController::Notify(\"" + path + "\") is not implemented");
}
