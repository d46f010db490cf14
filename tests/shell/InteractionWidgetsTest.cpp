/*
 * Covers a button that is unusable for a while, an action run when a panel closes, and a text
 * revealed character by character. The first two react to their object starting or being disabled.
 * The reveal is started by a call, advances over frames and reports its end through an event,
 * which the fixture counts. Stopping it early goes to the same end state and the same single
 * event.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "shell/InteractionWidgets.h"
#include "shell/VertexRevealAnimation.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class Widgets : public HeadlessTest {};

TEST_F(Widgets, DelayClickBtnWaitsTheDelayInWholeMilliseconds) {
  struct Case {
    float delay;
    double readyAfter;  // seconds of real time
  };
  // Fractions matter here: cut to whole seconds, 0.5 would become 0 and 1.5 would become 1, and
  // the check 0.05 s before the end would find the button already usable.
  for (const Case& c : {Case{0.5f, 0.5}, Case{1.5f, 1.5}, Case{2, 2}, Case{0, 0}}) {
    SCOPED_TRACE(c.delay);
    auto* go = world().CreateObject("Btn");
    go->AddComponent<engine::RectTransform>();
    auto* btn = go->AddComponent<engine::Button>();
    go->AddComponent<DelayClickBtn>()->delay = c.delay;
    hw.Step(1);
    // A zero delay may enable the button at once, so there is no blocked phase to check.
    if (c.readyAfter > 0) {
      EXPECT_FALSE(btn->interactable);
      hw.Advance(c.readyAfter - 0.05);
      EXPECT_FALSE(btn->interactable);
    }
    hw.Advance(0.1);
    EXPECT_TRUE(btn->interactable);
    world().Destroy(go);
    hw.Step(1);
  }
  // No button: nothing happens; destroyed while waiting: nothing either.
  world().CreateObject("Plain")->AddComponent<DelayClickBtn>()->delay = 1;
  auto* go = world().CreateObject("Btn");
  go->AddComponent<engine::Button>();
  go->AddComponent<DelayClickBtn>()->delay = 1;
  hw.Step(1);
  world().Destroy(go);
  // Runs past the 1 s delay so that the pending wait comes due after its button is gone; getting
  // through it without a crash is the test.
  hw.Advance(1.5);
}

TEST_F(Widgets, CallbackWhenCloseRunsTheOpenersActionOnce) {
  auto* go = world().CreateObject("Panel");
  auto* cb = go->AddComponent<CallbackWhenClose>();
  int first = 0, second = 0;
  cb->SetActionAfterClose([&] { ++first; });
  cb->SetActionAfterClose([&] { ++second; });  // replaces the first
  hw.Step(1);
  go->SetActive(false);
  go->SetActive(true);
  // The second close finds no action left: it was used up by the first, so the count stays at 1.
  go->SetActive(false);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // An empty action does nothing.
  go->SetActive(true);
  cb->SetActionAfterClose(nullptr);
  go->SetActive(false);
}

class Reveal : public HeadlessTest {
 protected:
  // Builds a text object ready to reveal but does not start it. The listener writes to the
  // fixture's counter, which a test looping over several texts has to reset for each one.
  VertexRevealAnimation* Make(const std::string& text, int spread, float speed, engine::Color tint) {
    auto* go = world().CreateObject("Story");
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Text>()->text = text;
    auto* r = go->AddComponent<VertexRevealAnimation>();
    r->RolloverCharacterSpread = spread;
    r->FadeSpeed = speed;
    r->ColorTintFadeIn = tint;
    r->OnCompleteAnimationFadeIn.AddListener([this] { ++completions; });
    return r;
  }
  int completions = 0;
};

TEST_F(Reveal, EveryTextFinishesOnceWithEveryVisibleCharacterOpaque) {
  struct Case {
    const char* text;
    int spread;
    float speed;
    engine::Color tint;
  };
  const Case cases[] = {
      {"Hello there", 10, 25, {1, 1, 1, 1}},
      {"A  b c", 300, 25, {0.9f, 0.8f, 0.7f, 0.95f}},  // a tint below 1 must not keep it from opaque
      {"   ", 10, 25, {1, 1, 1, 1}},                   // nothing visible
      {"", 10, 25, {1, 1, 1, 1}},
      {"héllo wörld", 10, 20, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    completions = 0;
    auto* r = Make(c.text, c.spread, c.speed, c.tint);
    hw.Step(1);
    r->StartAnimateVertexFadeInColors();
    // The frame limit turns a reveal that never ends into a failed check instead of a hang.
    for (int i = 0; i < 4000 && r->IsRevealing(); ++i) hw.Step(1);
    EXPECT_FALSE(r->IsRevealing());
    // Completion is also reported once for blank and empty texts, which have nothing to fade, so a
    // caller waiting for it is not left stuck.
    EXPECT_EQ(completions, 1);
    auto* t = r->m_TextComponent.Get();
    for (size_t i = 0; i < r->VertexAlpha().size(); ++i) EXPECT_EQ(r->VertexAlpha()[i], 255) << i;
    // Vertex alpha runs from 0 to 255, while the drawn alpha is scaled by the tint: full 255 with
    // a tint alpha of 0.95 gives 0.95.
    for (float a : t->characterAlpha) EXPECT_FLOAT_EQ(a, c.tint.a);
    world().Destroy(r->gameObject());
    hw.Step(1);
  }
}

TEST_F(Reveal, StepsFollowTheSpreadAndTheSpeedAndStopFinishesAtOnce) {
  auto* r = Make("abc", 300, 25, {1, 1, 1, 1});
  // Both steps fit 255 divided by the spread in whole numbers, with a floor of 1: 255/300 gives 0,
  // raised to 1, and 255/10 gives 25. Without the floor, a wide spread would never progress.
  EXPECT_EQ(r->Step(), 1);
  r->RolloverCharacterSpread = 10;
  EXPECT_EQ(r->Step(), 25);
  EXPECT_DOUBLE_EQ(r->StepWait(), 0);
  r->FadeSpeed = 1;
  // The two waits fit 0.25 - 0.01 * speed: 0 at speed 25 and 0.24 s at speed 1.
  EXPECT_NEAR(r->StepWait(), 0.24, 1e-9);
  hw.Step(1);
  r->StartAnimateVertexFadeInColors();
  hw.Step(1);
  EXPECT_TRUE(r->IsRevealing());
  EXPECT_EQ(r->VertexAlpha()[0], 25);  // one step in: the first character only
  // A character has four vertices, so index 4 is the first vertex of the second one.
  EXPECT_EQ(r->VertexAlpha()[4], 0);
  r->StopAnimateVertexFadeInColors();
  EXPECT_FALSE(r->IsRevealing());
  EXPECT_EQ(completions, 1);
  for (auto a : r->VertexAlpha()) EXPECT_EQ(a, 255);
  // Time passes after the stop to show that no leftover step reports completion again.
  hw.Advance(1);
  EXPECT_EQ(completions, 1);
}

}  // namespace
