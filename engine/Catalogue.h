#pragma once
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// A template (prefab): a builder that fills a fresh object tree.
struct Template {
  std::string address;
  std::function<void(GameObject&)> build;
};

using SceneBuilder = std::function<void(Scene&)>;

// The content catalogue: templates and scenes by address.
class Catalogue {
 public:
  void RegisterTemplate(const std::string& address, std::function<void(GameObject&)> build);
  const Template* FindTemplate(const std::string& address) const;
  bool HasTemplate(const std::string& address) const { return FindTemplate(address) != nullptr; }
  // Addresses of the templates in a folder ("Effects" gives "Effects/..."), sorted.
  std::vector<std::string> TemplateAddresses(const std::string& folder) const;

  void RegisterScene(const std::string& name, SceneBuilder builder);
  const SceneBuilder* FindScene(const std::string& name) const;
  std::vector<std::string> SceneNames() const;

 private:
  std::unordered_map<std::string, Template> templates_;
  std::map<std::string, SceneBuilder> scenes_;
};

}  // namespace engine
