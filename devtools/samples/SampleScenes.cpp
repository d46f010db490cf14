/*
 * Builds the sample screens in code. Register stores one builder function per scene name in the
 * world's catalogue; a builder creates a canvas, adds the scene's controller components and lays
 * out their labels and buttons. The public helpers make single widgets, while Call and Load turn a
 * component method or a scene name into a click handler. Controllers get their widgets by
 * assignment to public fields, so a widget must exist before it is handed over.
 */
#include "devtools/samples/SampleScenes.h"

#include "devtools/samples/AnalyticsTestScenes.h"
#include "devtools/samples/LeaderboardController.h"
#include "devtools/samples/MainSampleController.h"
#include "devtools/samples/SampleAds.h"
#include "devtools/samples/VeskSample.h"
#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "sdk/AdInhouseController.h"
#include "sdk/VeskAdManager.h"

using engine::GameObject;

namespace SampleScenes {

// Positions in the builders are written for this 540 by 960 reference. Three buttons 160 wide at x
// -170, 0 and 170, for example, reach from -250 to 250, which leaves 20 units free on each side.
// The match value 0.5 sits midway between fitting the width and fitting the height.
GameObject* Canvas(engine::World& world, const std::string& name) {
  GameObject* root = world.CreateObject(name);
  root->AddComponent<engine::RectTransform>()->Stretch();
  root->AddComponent<engine::Canvas>();
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  scaler->matchWidthOrHeight = 0.5f;
  root->AddComponent<engine::Image>()->color = {0.12f, 0.13f, 0.16f, 1};
  return root;
}

// Returns the Text rather than its object, so callers can store it in a controller field or
// restyle it; they reach the rectangle through gameObject().
engine::Text* Label(GameObject* parent, const std::string& name, float y, const std::string& text) {
  auto* t = engine::widgets::Node(name, parent, {500, 34}, {0, y})->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = 20;
  t->color = {0.9f, 0.92f, 0.95f, 1};
  return t;
}

// The caption is a child label, so its y of 0 is relative to the button, not to the canvas.
GameObject* Button(GameObject* parent, const std::string& name, float x, float y, const std::string& text,
                   std::function<void()> onClick) {
  GameObject* go = engine::widgets::Node(name, parent, {160, 50}, {x, y});
  go->AddComponent<engine::Image>()->color = {0.35f, 0.45f, 0.65f, 1};
  go->AddComponent<engine::Button>()->onClick.AddListener(std::move(onClick));
  // Label makes a 500 by 34 rectangle, far wider than the button. Shrinking it to 150 by 46 keeps
  // the caption inside the 160 by 50 face, with 10 units to spare across and 4 down.
  auto* label = Label(go, "Text", 0, text);
  label->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {150, 46};
  return go;
}

namespace {

// Binds a component method without arguments as a click handler. The handler holds a Ref and looks
// the component up at each click, so a click after the component is gone does nothing instead of
// calling through a dangling pointer.
template <class T>
std::function<void()> Call(T* c, void (T::*fn)()) {
  engine::Ref<T> ref(c);
  return [ref, fn] {
    if (T* p = ref.Get()) (p->*fn)();
  };
}

// The handler keeps a reference to the world and the bare name pointer, so both must outlive the
// button. The names passed here are string constants, which live as long as the program.
std::function<void()> Load(engine::World& world, const char* scene) {
  return [&world, scene] { world.LoadSceneAsync(scene); };
}

// Puts the controller on the canvas itself, so it shares the lifetime of the screen it leaves.
void Back(GameObject* canvas) {
  auto* back = canvas->AddComponent<BackController>();
  Button(canvas, "BtnBack", -170, 430, "Back", Call(back, &BackController::OnClickBack));
}

void BuildMain(engine::Scene&) {
  auto& world = engine::World::Current();
  GameObject* canvas = Canvas(world, "MainSample");
  auto* c = canvas->AddComponent<MainSampleController>();
  // A reference, not a copy: the assignments below must land in the component's own struct.
  MainGameUI& ui = c->ui;
  ui.txtLoginStatus = Label(canvas, "TxtLoginStatus", 400, "Logging in...");
  ui.txtUpdateMessage = Label(canvas, "TxtUpdateMessage", 360);
  ui.txtDeviceId = Label(canvas, "TxtDeviceId", 320);
  ui.txtOS = Label(canvas, "TxtOS", 285);
  ui.txtVersion = Label(canvas, "TxtVersion", 250);
  ui.txtPackageName = Label(canvas, "TxtPackageName", 215);
  ui.txtSdkVersion = Label(canvas, "TxtSdkVersion", 180);
  ui.txtIAPRevenue = Label(canvas, "TxtIAPRevenue", 140);
  ui.txtLog = Label(canvas, "TxtLog", 100);
  // The first three buttons are kept in the controller's struct, which has fields for them. The
  // later ones need only their click handlers, so their return values are dropped.
  ui.btnAdsInhouse = Button(canvas, "BtnAdsInhouse", -170, -300, "In-house ads", Load(world, kAds));
  ui.btnLeaderboard = Button(canvas, "BtnLeaderboard", 0, -300, "Leaderboard", Load(world, kLeaderboard));
  ui.btnNotification = Button(canvas, "BtnNotification", 170, -300, "Notification", Load(world, kNotification));
  Button(canvas, "BtnDuration", -170, -370, "Durations", Load(world, kDuration));
  Button(canvas, "BtnEventBatch", 0, -370, "Event batch", Load(world, kEventBatch));
  Button(canvas, "BtnDevice", 170, -370, "Device", Load(world, kDevice));
  Button(canvas, "BtnSetting", 0, -440, "Settings", Load(world, kSetting));
  auto* keys = canvas->AddComponent<VeskSample>();
  // Status and error share the log label, so the newer message replaces the older: an API error
  // after a login overwrites the login line.
  keys->txtStatus = ui.txtLog;
  keys->txtError = ui.txtLog;
  keys->txtJsonStatus = Label(canvas, "TxtJsonStatus", 60);
  Button(canvas, "BtnSendEvent", -90, -230, "Send event", Call(keys, &VeskSample::SendEvent));
  Button(canvas, "BtnCheckJson", 90, -230, "Check JSON", Call(keys, &VeskSample::OnClickCheckJson));
}

void BuildLeaderboard(engine::Scene&) {
  auto& world = engine::World::Current();
  GameObject* canvas = Canvas(world, "LeaderboardSample");
  Back(canvas);
  auto* c = canvas->AddComponent<LeaderboardController>();
  c->txtLeaderboard = Label(canvas, "TxtLeaderboard", 100);
  // The default label is one line, 34 units high; the leaderboard gets 500 by 500 to hold many
  // rows.
  c->txtLeaderboard->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {500, 500};
  GameObject* field = world.CreateObject("IfScore", canvas);
  auto* rt = field->AddComponent<engine::RectTransform>();
  rt->sizeDelta = {200, 50};
  rt->SetAnchoredPosition({-100, -300});
  field->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
  auto* input = field->AddComponent<engine::InputField>();
  input->contentType = engine::InputField::ContentType::IntegerNumber;
  input->textComponent = Label(field, "Text", 0);
  // Label's near-white text would hardly show on the white field, so it is darkened here.
  input->textComponent->color = {0.1f, 0.1f, 0.1f, 1};
  c->ifScore = input;
  Button(canvas, "BtnUpdate", 100, -300, "Update", Call(c, &LeaderboardController::OnClickUpdateScore));
  Button(canvas, "BtnReload", 100, -370, "Reload", Call(c, &LeaderboardController::Reload));
}

void BuildAds(engine::Scene&) {
  auto& world = engine::World::Current();
  GameObject* canvas = Canvas(world, "AdsSample");
  Back(canvas);
  // The SDK's ad manager with the in-house ads and the placeholder providers under it.
  GameObject* manager = world.CreateObject("CustomAdsController", canvas);
  auto* ads = manager->AddComponent<CustomAdsController>();
  // The in-house controller is wired to the manager by field. The two placeholder providers below
  // are only added as child objects of the manager, so keep them under it.
  ads->adInhouseController = world.CreateObject("AdInhouse", manager)->AddComponent<AdInhouseController>();
  world.CreateObject("IronSource", manager)->AddComponent<SampleIronSourceAdsController>();
  world.CreateObject("MAX", manager)->AddComponent<SampleMAXAdsController>();
  auto* test = canvas->AddComponent<TestAdsController>();
  test->txtTimePlay = Label(canvas, "TxtTimePlay", 300);
  Button(canvas, "BtnInterstitial", -90, 0, "Interstitial", Call(test, &TestAdsController::OnClickInterstitial));
  Button(canvas, "BtnVideo", 90, 0, "Video", Call(test, &TestAdsController::OnClickVideo));
  AdmobInitialization::InitAdmobSDKVersion();
}

// Apart from Back this scene has no buttons; the help label names the keys to press.
void BuildDuration(engine::Scene&) {
  GameObject* canvas = Canvas(engine::World::Current(), "DurationTest");
  Back(canvas);
  canvas->AddComponent<VeskDurationSample>();
  Label(canvas, "TxtHelp", 300, "S: start quest, C: can done, E: done");
}

void BuildEventBatch(engine::Scene&) {
  GameObject* canvas = Canvas(engine::World::Current(), "EventBatchTest");
  Back(canvas);
  // Both buttons act on this one component, so a login and the events sent after it share its
  // state.
  auto* t = canvas->AddComponent<TestEventBatch>();
  Button(canvas, "BtnLogin", -90, 0, "Login", Call(t, &TestEventBatch::Login));
  Button(canvas, "BtnSendEvent", 90, 0, "Send event", Call(t, &TestEventBatch::SendEvent));
}

// The component gets no widgets from here; the screen itself offers only Back.
void BuildDevice(engine::Scene&) {
  GameObject* canvas = Canvas(engine::World::Current(), "DeviceTest");
  Back(canvas);
  canvas->AddComponent<Test>();
}

void BuildSetting(engine::Scene&) {
  GameObject* canvas = Canvas(engine::World::Current(), "SettingTest");
  Back(canvas);
  auto* t = canvas->AddComponent<TestSetting>();
  Button(canvas, "BtnSetAdjust", 0, 0, "Set adjust", Call(t, &TestSetting::SetAdjust));
}

}  // namespace

// Only stores the builders; no scene is built here. Registering a name again replaces its builder,
// so a repeated call leaves the same set of scenes. A new scene needs a name constant in the
// header and a line here, because the catalogue's lookup returns null for a name it does not hold.
void Register(engine::World& world) {
  auto& c = world.GetCatalogue();
  c.RegisterScene(kMain, BuildMain);
  c.RegisterScene(kLeaderboard, BuildLeaderboard);
  c.RegisterScene(kAds, BuildAds);
  c.RegisterScene(kDuration, BuildDuration);
  c.RegisterScene(kEventBatch, BuildEventBatch);
  c.RegisterScene(kDevice, BuildDevice);
  c.RegisterScene(kSetting, BuildSetting);
}

}  // namespace SampleScenes
