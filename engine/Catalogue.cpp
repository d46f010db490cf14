/*
 * Stores builder functions by name and hands out pointers to them, or null for an unknown name.
 */
#include "engine/Catalogue.h"

#include <algorithm>

namespace engine {

void Catalogue::RegisterTemplate(const std::string& address, std::function<void(GameObject&)> build) {
  // Registering an address again reuses its entry, so a Template pointer handed out earlier stays
  // valid and sees the new builder.
  auto it = templates_.try_emplace(address).first;
  it->second.address = it->first;
  it->second.build = std::move(build);
}

const Template* Catalogue::FindTemplate(const std::string& address) const {
  auto it = templates_.find(address);
  return it == templates_.end() ? nullptr : &it->second;
}

std::vector<std::string> Catalogue::TemplateAddresses(const std::string& folder) const {
  // The added slash keeps "Effects" from matching "EffectsOld/a"; an empty folder matches every
  // address.
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::vector<std::string> out;
  for (auto& [address, t] : templates_)
    if (address.compare(0, prefix.size(), prefix) == 0) out.push_back(address);
  std::sort(out.begin(), out.end());
  return out;
}

void Catalogue::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

const SceneBuilder* Catalogue::FindScene(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : &it->second;
}

std::vector<std::string> Catalogue::SceneNames() const {
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted without a separate step.
  for (auto& [n, b] : scenes_) out.push_back(n);
  return out;
}

}  // namespace engine
