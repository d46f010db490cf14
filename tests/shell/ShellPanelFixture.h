/*
 * Builds the world that popup tests run in: a services object with the backend facade and the
 * audio, and a canvas that popups are parented to. Tests open a popup by address, click objects
 * below it by path, and read back the links the URL opener recorded, with mail links split into
 * decoded fields. The panel stack is static, so it is cleared both before the world is filled and
 * at teardown.
 */
#pragma once
#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/audio/Audio.h"
#include "engine/ui/EventSystem.h"
#include "foundation/AudioController.h"
#include "platform/UrlOpener.h"
#include "services/APIController.h"
#include "shell/BasePanel.h"
#include "shell/ShellScenes.h"
#include "tests/foundation/OwnerFixture.h"

// A data owner, the audio, the backend facade and the shell's popups in the catalogue.
class ShellPanelTest : public OwnerTest {
 protected:
  AudioController* audio = nullptr;
  engine::GameObject* canvas = nullptr;

  void AddBeforeStart() override {
    BasePanel::ClearStack();
    auto& w = world();
    ShellScenes::Register(w.GetCatalogue());
    auto* services = w.CreateObject("Services");
    services->AddComponent<APIController>();
    audio = services->AddComponent<AudioController>();
    audio->sfxSource = services->AddComponent<engine::AudioSource>();
    audio->musicSource = services->AddComponent<engine::AudioSource>();
    canvas = w.CreateObject("MainCanvas");
  }
  void TearDown() override {
    BasePanel::ClearStack();
    OwnerTest::TearDown();
  }
  engine::GameObject* Open(const std::string& address, engine::GameObject* parent = nullptr) {
    auto* go = world().Instantiate(address, parent ? parent : canvas);
    hw.Step(1);
    return go;
  }
  // A real click on the named object under `root` (through the event system).
  void Click(engine::GameObject* root, const std::string& path) {
    auto* go = root->Find(path);
    // A failed assertion returns from this helper only; the calling test runs on.
    ASSERT_NE(go, nullptr) << path;
    ASSERT_TRUE(world().GetService<engine::EventSystem>().Click(go)) << path;
    hw.Step(1);
  }
  const std::vector<std::string>& Opened() { return platform::UrlOpener::Get().Opened(); }

  // Splits "a=b&c=d" after the "?" of a mailto link and percent-decodes each value.
  static std::map<std::string, std::string> Query(const std::string& link, std::string* address = nullptr) {
    std::map<std::string, std::string> out;
    auto q = link.find('?');
    if (address) *address = link.substr(0, q);
    if (q == std::string::npos) return out;
    std::string rest = link.substr(q + 1);
    size_t pos = 0;
    // With "<=" a trailing "&" still yields an entry: "a=1&" gives "a" and an empty key.
    while (pos <= rest.size()) {
      size_t amp = rest.find('&', pos);
      std::string part = rest.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
      auto eq = part.find('=');
      // Decoding comes after the split, so an encoded "&" stays inside its value. A repeated key
      // keeps its last value.
      out[part.substr(0, eq)] = eq == std::string::npos ? "" : Decode(part.substr(eq + 1));
      if (amp == std::string::npos) break;
      pos = amp + 1;
    }
    return out;
  }
  static std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      // Both hex digits must be present: "%26" becomes "&", while a cut-off "%2" is copied as it
      // stands.
      if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  }
};
