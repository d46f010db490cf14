/*
 * Keeps only the denied names, so a permission nobody denied counts as granted, and a request
 * lifts a denial only under grantOnRequest.
 */
#include "platform/Permissions.h"

namespace platform {

Permissions& Permissions::Get() { return engine::World::Current().GetService<Permissions>(); }

bool Permissions::HasUserAuthorizedPermission(const std::string& permission) const {
  return denied_.count(permission) == 0;
}

void Permissions::RequestUserPermission(const std::string& permission) {
  requests_.push_back(permission);
  if (grantOnRequest) denied_.erase(permission);
}

}  // namespace platform
