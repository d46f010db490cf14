// Every locale file carries every English key, and switching the language in the hub's
// settings re-renders every text on screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "foundation/MessageManager.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

// A missing file gives a null value and malformed text a discarded one, because parsing runs with
// exceptions off. Neither is an object, so a caller that checks is_object() catches both.
nlohmann::json LoadLocale(const std::string& code) {
  auto text = engine::Files::Read(engine::Files::Join(engine::Files::Join(HeadlessWorld::DataDir(), "locale"), code + ".json"));
  if (!text) return nlohmann::json();
  return nlohmann::json::parse(*text, nullptr, false);
}

class LanguageSwitch : public HeadlessTest {
 protected:
  // Returns the first match among objects that carry a RectTransform, or null, so callers check
  // the result before clicking.
  engine::GameObject* Named(const std::string& name) {
    for (auto* rt : world().FindObjectsOfType<engine::RectTransform>())
      if (rt->gameObject()->name == name) return rt->gameObject();
    return nullptr;
  }
};

TEST_F(LanguageSwitch, EveryLocaleFileHasEveryEnglishKey) {
  auto en = LoadLocale("en");
  ASSERT_TRUE(en.is_object());
  auto languages = engine::Localization::Languages();
  // With English alone the loop would only compare the file with itself.
  ASSERT_GE(languages.size(), 2u);
  for (const auto& code : languages) {
    auto other = LoadLocale(code);
    ASSERT_TRUE(other.is_object()) << code;
    // The walk goes over the English keys, so an extra key in the other file is not reported. The
    // contains() check has to stop the test first: operator[] on this non-const object would
    // insert a null for an absent key.
    for (auto& [key, value] : en.items()) {
      ASSERT_TRUE(other.contains(key)) << code << " lacks " << key;
      EXPECT_TRUE(other[key].is_string() && !other[key].get<std::string>().empty()) << code << " " << key;
    }
  }
}

TEST_F(LanguageSwitch, TheHubsLanguagePanelReRendersEveryLiveText) {
  engine::Screen::SetSize(540, 960);
  BootGame(world());
  SceneArrivals arrivals;
  arrivals.Listen();
  // Steps until the first scene arrival and gives up after 60 * 20 = 1200 steps; the count is
  // asserted below, so a stalled boot fails there.
  for (int i = 0; i < 60 * 20 && arrivals.count < 1; ++i) hw.Step(1);
  arrivals.Stop();
  ASSERT_EQ(arrivals.count, 1);
  hw.Advance(3);
  // A new game's first tutorial holds the hub; it is not what this test is about.
  for (auto* t : world().FindObjectsOfType<TutorialRoot>()) world().Destroy(t->gameObject());
  hw.Step(1);

  auto& ev = world().GetService<engine::EventSystem>();
  auto* settingBtn = Named("BtnSetting");
  ASSERT_NE(settingBtn, nullptr);
  ASSERT_TRUE(ev.Click(settingBtn));
  hw.Advance(0.5);
  auto* settings = Named("SettingPanel");
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(ev.Click(settings->Find("Popup/BtnLanguage")));
  hw.Advance(0.5);
  auto* languages = Named("LanguagesPanel");
  ASSERT_NE(languages, nullptr);
  auto* french = languages->Find("Popup/ToggleFrench");
  ASSERT_NE(french, nullptr);
  EXPECT_EQ(engine::Localization::CurrentLanguage(), "en");
  EXPECT_TRUE(languages->Find("Popup/ToggleEnglish")->GetComponent<engine::Toggle>()->isOn());

  auto en = LoadLocale("en"), fr = LoadLocale("fr");
  // The texts on screen that are English texts of some key before the switch.
  std::vector<std::pair<engine::Ref<engine::Text>, std::string>> english;
  // Texts are matched by their whole value. Keys whose French equals the English are passed over,
  // since a switch would not show on them. The break ties a text to one key: if two keys share the
  // English words, the first with a different French value is taken.
  for (auto* t : world().FindObjectsOfType<engine::Text>(true))
    for (auto& [key, value] : en.items())
      if (value == t->text && fr[key] != value) {
        english.emplace_back(t, key);
        break;
      }
  ASSERT_GE(english.size(), 8u);  // the settings popup alone has more

  ASSERT_TRUE(ev.Click(french));
  hw.Step(2);
  EXPECT_EQ(engine::Localization::CurrentLanguage(), "fr");
  for (auto& [t, key] : english) {
    // The Ref tests false once its text has been destroyed, which can happen while the steps run;
    // such texts are skipped.
    if (!t) continue;
    EXPECT_EQ(t->text, fr[key].get<std::string>()) << key << " on " << t->gameObject()->name;
  }
  // And back: the same texts read English again.
  ASSERT_TRUE(ev.Click(languages->Find("Popup/ToggleEnglish")));
  hw.Step(2);
  for (auto& [t, key] : english)
    if (t) { EXPECT_EQ(t->text, en[key].get<std::string>()) << key; }
}

TEST_F(LanguageSwitch, TheChosenLanguageIsKeptForTheNextRun) {
  ASSERT_TRUE(engine::Localization::SetLanguage("fr"));
  // A code holding a path is refused, and the refusal must leave French in place, which the check
  // after the restart shows.
  EXPECT_FALSE(engine::Localization::SetLanguage("../en"));
  hw.Restart();
  EXPECT_EQ(engine::Localization::CurrentLanguage(), "fr");
  EXPECT_EQ(engine::Localization::Text("setting_title"), LoadLocale("fr")["setting_title"].get<std::string>());
}

}  // namespace
