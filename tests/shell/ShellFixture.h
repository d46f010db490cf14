#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "foundation/MessageManager.h"
#include "shell/SceneController.h"
#include "shell/ShellScenes.h"
#include "tests/support/HeadlessWorld.h"

// Records the bus messages of chosen kinds with the game and real time they came at.
struct BusRecorder : IMessageHandle {
  struct Entry {
    PimMessageType type;
    double time, unscaled;
  };
  std::vector<Entry> got;
  std::function<void(const Message&)> also;
  void Handle(const Message& m) override {
    got.push_back({m.type, engine::Time::time(), engine::Time::unscaledTime()});
    if (also) also(m);
  }
  int Count(PimMessageType t) const {
    int n = 0;
    for (auto& e : got) n += e.type == t;
    return n;
  }
};

// Sets the loader's board flag a given number of frames after it starts (-1: never).
class FakeBoard : public engine::Component {
 public:
  static inline int framesToBuild = 0;
  int left = 0;
  void Start() override {
    left = framesToBuild;
    Check();
  }
  void Update() override { Check(); }
  void Check() {
    if (left < 0) return;
    if (left-- == 0) SceneController::Instance()->IsMergeSceneInit(true);
  }
};

// A boot scene with the bus and the loader (its canvas and bar), kept alive, and plain
// stand-ins for the catalogue scenes.
class ShellTest : public HeadlessTest {
 protected:
  SceneController* sc = nullptr;
  BusRecorder bus;

  void SetUp() override {
    auto& cat = world().GetCatalogue();
    ShellScenes::Register(cat);
    for (const char* name : {"Decoration", "Event1001"})
      cat.RegisterScene(name, [name](engine::Scene&) { engine::World::Current().CreateObject(std::string(name) + "Root"); });
    cat.RegisterScene("Merge", [](engine::Scene&) {
      engine::World::Current().CreateObject("MergeRoot")->AddComponent<FakeBoard>();
    });
    cat.RegisterScene("Boot", [this](engine::Scene&) {
      auto& w = engine::World::Current();
      auto* root = w.CreateObject("BootRoot");
      w.CreateObject("MessageManager", root)->AddComponent<MessageManager>();
      sc = w.CreateObject("SceneController", root)->AddComponent<SceneController>();
      ShellScenes::BuildLoadCanvas(*sc);
      w.CreateObject("BootScreen");  // stays in the plain scene
    });
    FakeBoard::framesToBuild = 0;
    BeforeBoot();
    world().LoadSceneNow("Boot", engine::LoadSceneMode::Single);
    world().DontDestroyOnLoad(world().FindByPath("BootRoot"));
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, &bus);
    hw.Step(1);
  }
  virtual void BeforeBoot() {}

  bool Loaded(const std::string& name) { return world().GetSceneByName(name) != nullptr; }
  // Frames until the loader is free again (at most `seconds` of real time).
  void RunUntilFree(double seconds = 30) {
    for (double t = 0; t < seconds && sc->isLoading; t += 1.0 / 60) hw.Step(1);
  }
  // From boot into the hub, as at start-up.
  void BootIntoHub() {
    sc->isGDPRLoaded = sc->isFirstOpenAds = true;
    sc->LoadScene("Decoration", false, true);
    RunUntilFree();
    bus.got.clear();
  }
};
