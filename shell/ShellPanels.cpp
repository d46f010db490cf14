/*
 * Builds the shell's popups in code: each builder gets an empty root, adds a window, attaches the
 * panel's controller and wires buttons, labels and references to it. Register hands the builders
 * to the catalogue under template names, and opening a panel by name runs its builder. Builders
 * set up only structure and starting looks; which of several overlapping buttons shows is mostly
 * left to the controllers. Handlers that need an index or a value capture a checked reference to
 * their controller or element.
 */
#include "shell/ShellPanels.h"

#include <functional>
#include <string>

#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "shell/FeedbackController.h"
#include "shell/InternetPanelController.h"
#include "shell/LanguagesPanel.h"
#include "shell/PlayerProfilePanelController.h"
#include "shell/RateUsController.h"
#include "shell/SettingPanelController.h"
#include "shell/ShellScenes.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::widgets::Box;
using engine::widgets::Btn;
using engine::widgets::Call;
using engine::widgets::Label;
using engine::widgets::Node;

// The order decides how open popups stack. The language list uses 700 against 600 for the settings
// because it opens while the settings stay on screen.
GameObject* Popup(GameObject& root, Vec2 size, int sortingOrder) { return ShellScenes::PopupWindow(root, size, sortingOrder); }

// An on/off switch: a button with an "on" and an "off" face.
void Switch(GameObject* parent, const std::string& name, float y, const std::string& key,
            engine::Ref<GameObject>& on, engine::Ref<GameObject>& off, std::function<void()> flip) {
  // `on` and `off` are outputs: they receive the two faces, so the controller can show one and
  // hide the other. `flip` gets no new value and has to toggle the state itself.
  Label(parent, key, {200, 50}, {-100, y}, 30);
  auto* sw = Btn(name, parent, "", {150, 54}, {110, y}, std::move(flip), {0.85f, 0.8f, 0.72f, 1});
  auto* onFace = Box("On", sw, {150, 54}, {0, 0}, {0.35f, 0.72f, 0.4f, 1});
  // The faces cover the whole button, so they must not catch the pointer; the click has to reach
  // the button underneath.
  onFace->raycastTarget = false;
  Label(onFace->gameObject(), "setting_on", {130, 46}, {0, 0}, 26, {1, 1, 1, 1});
  auto* offFace = Box("Off", sw, {150, 54}, {0, 0}, {0.6f, 0.58f, 0.56f, 1});
  offFace->raycastTarget = false;
  Label(offFace->gameObject(), "setting_off", {130, 46}, {0, 0}, 26, {1, 1, 1, 1});
  on = onFace->gameObject();
  off = offFace->gameObject();
}

// The tester block of the settings (shown to testers only): the switches, the balance and task
// cheats with their shared input, the prepared saves and the dice-event end.
GameObject* BuildCheatTools(GameObject* popup, SettingPanelController* panel) {
  // Below the popup's own buttons: the settings panel moves up for testers to make room.
  auto* block = Box("CheatPanel", popup, {440, 170}, {0, -470}, {0.25f, 0.27f, 0.32f, 0.97f})->gameObject();
  // Makes one small button for a member function of the panel and returns it, so that switches can
  // be stored in the panel's fields. The caption is written straight to the label as plain text.
  auto tool = [&](const std::string& name, const std::string& text, Vec2 at, void (SettingPanelController::*fn)()) {
    auto* b = Btn(name, block, "", {100, 36}, at, Call(panel, fn), {0.55f, 0.6f, 0.7f, 1});
    Label(b, "", {96, 34}, {0, 0}, 16, {1, 1, 1, 1})->text = text;
    return b;
  };
  // One field serves three tools: the coin and gem buttons read it as an amount, the task button
  // as a task id.
  auto* field = Box("AddCoinGemInputField", block, {200, 36}, {-110, 60}, {1, 1, 1, 1})->gameObject();
  auto* input = field->AddComponent<engine::InputField>();
  auto* hint = Label(field, "", {196, 34}, {0, 0}, 16, {0.55f, 0.55f, 0.6f, 1});
  hint->text = "amount or task id";
  hint->gameObject()->name = "Placeholder";
  // The input needs both labels: this one is the hint for an empty field, and `textComponent`
  // below shows what was typed.
  input->placeholder = hint;
  auto* typed = Label(field, "", {196, 34}, {0, 0}, 16);
  typed->gameObject()->name = "Text";
  input->textComponent = typed;
  panel->addCoinGemInputField = input;
  tool("BtnAddCoin", "+ coins", {55, 60}, &SettingPanelController::OnClickAddCoinBtn);
  tool("BtnAddGem", "+ gems", {160, 60}, &SettingPanelController::OnClickAddGemBtn);
  // The two halves of a switch share one position, and SetupCheatBtn leaves at most one of them
  // visible. The caption tells the present state, so "cheats: off" is the button that turns them
  // on.
  panel->showCheatBtn = tool("BtnShowCheat", "cheats: off", {-160, 15}, &SettingPanelController::OnClickShowCheat);
  panel->hideCheatBtn = tool("BtnHideCheat", "cheats: on", {-160, 15}, &SettingPanelController::OnClickHideCheat);
  panel->goCheatShowCollect = tool("BtnShowCollect", "collect: off", {-55, 15}, &SettingPanelController::OnClickShowCollect);
  panel->goCheatHideCollect = tool("BtnHideCollect", "collect: on", {-55, 15}, &SettingPanelController::OnClickHideCollect);
  panel->goCheatShowAchievement =
      tool("BtnShowAchievement", "achieve: off", {55, 15}, &SettingPanelController::OnClickShowAchievement);
  panel->goCheatHideAchievement =
      tool("BtnHideAchievement", "achieve: on", {55, 15}, &SettingPanelController::OnClickHideAchievement);
  tool("BtnCompleteTask", "done to task", {160, 15}, &SettingPanelController::OnClickCompleteTask);
  tool("BtnResetLevel6", "level 6", {-160, -30}, &SettingPanelController::OnClickResetLevel9);
  tool("BtnResetLevel91", "level 91", {-55, -30}, &SettingPanelController::OnBtnResetLevel91Click);
  tool("BtnEndEvent1001", "end dice", {55, -30}, &SettingPanelController::OnClickEndEvent1001);
  return block;
}

void BuildSettingPanel(GameObject& root) {
  auto* popup = Popup(root, {460, 800}, 600);
  // The controller sits on the root and the window is its child: closing destroys the root with
  // everything in it, while the lift for testers moves only the window.
  auto* panel = root.AddComponent<SettingPanelController>();
  panel->settingPanel = popup;
  Label(popup, "setting_title", {400, 70}, {0, 350}, 44);
  Btn("BtnClose", popup, "", {60, 60}, {195, 355}, Call(panel, &SettingPanelController::OnClickClose),
      {0.85f, 0.35f, 0.3f, 1});
  Label(popup->Find("BtnClose"), "", {50, 50}, {0, 0}, 30, {1, 1, 1, 1})->text = "X";
  // The controller's fields are passed by reference and filled by Switch; SetSoundBtn reads them
  // when the panel starts.
  Switch(popup, "MusicSwitch", 270, "setting_music", panel->musicSliderOn, panel->musicSliderOff,
         Call(panel, &SettingPanelController::OnMusicSlideValueChanged));
  Switch(popup, "SoundSwitch", 200, "setting_sound", panel->sfxSliderOn, panel->sfxSliderOff,
         Call(panel, &SettingPanelController::OnSfxSlideValueChanged));
  // The rows are 58 high and 68 apart (120, 52, -16 and so on down to -288), which leaves a gap of
  // 10. A new row has to keep that step or move those below it.
  const Vec2 size{360, 58};
  Btn("BtnLanguage", popup, "setting_language", size, {0, 120}, Call(panel, &SettingPanelController::OnClickLanguageBtn));
  Btn("BtnRateUs", popup, "setting_rateus", size, {0, 52}, Call(panel, &SettingPanelController::OnClickRateUs));
  Btn("BtnContactUs", popup, "setting_contactus", size, {0, -16}, Call(panel, &SettingPanelController::OnClickContactUs));
  Btn("BtnPrivacy", popup, "setting_privacy", size, {0, -84}, Call(panel, &SettingPanelController::OnClickPrivacyPolicy));
  panel->btnProfile = Btn("BtnProfile", popup, "setting_profile", size, {0, -152}, Call(panel, &SettingPanelController::OnClickProfile));
  // This button shares the row at -220 with the saved mark and the log-out button. Those two are
  // 175 wide at -92 and 92, so together they fill the same 360; the login state picks which ones
  // show in Start.
  panel->saveProgressBtn =
      Btn("BtnSaveProgress", popup, "setting_save_progress", size, {0, -220}, Call(panel, &SettingPanelController::OnClickSaveProgress));
  auto* saved = Box("ProgressSaved", popup, {175, 58}, {-92, -220}, {0.35f, 0.72f, 0.4f, 1});
  Label(saved->gameObject(), "setting_progress_saved", {165, 50}, {0, 0}, 22, {1, 1, 1, 1});
  panel->progressSavedBtn = saved->gameObject();
  panel->btnLogOut = Btn("BtnLogOut", popup, "setting_log_out", {175, 58}, {92, -220}, Call(panel, &SettingPanelController::OnClickLogOut));
  panel->btnGiftCode = Btn("BtnGiftCode", popup, "setting_gift_code", size, {0, -288}, Call(panel, &SettingPanelController::OnClickGiftCode));
  // Lies exactly on the gift code button. Start hides this one and shows the other, so showing
  // both would stack them.
  panel->BtnDeleteAccount =
      Btn("BtnDeleteAccount", popup, "setting_delete_account", size, {0, -288}, Call(panel, &SettingPanelController::OnBtnDeleteAccountClick));
  auto* update = Btn("BtnNewVersion", popup, "", {60, 60}, {-195, 355}, Call(panel, &SettingPanelController::OnClickNewVersion),
                     {0.85f, 0.35f, 0.3f, 1});
  panel->newVersionNotification = update;
  // The tester block is a child of the popup, so it rises with it: its lower edge at -470 - 85 =
  // -555 ends up at -475 after the lift of 80.
  panel->cheatPanel = BuildCheatTools(popup, panel);
  panel->version = Label(popup, "", {400, 36}, {0, -365}, 20, {0.5f, 0.4f, 0.35f, 1});
}

void BuildLanguagesPanel(GameObject& root) {
  auto* popup = Popup(root, {420, 420}, 700);
  auto* panel = popup->AddComponent<LanguagesPanel>();
  Label(popup, "language_title", {380, 70}, {0, 160}, 42);
  auto* close = Btn("BtnClose", popup, "", {60, 60}, {175, 175}, Call(panel, &LanguagesPanel::OnClickClose),
                    {0.85f, 0.35f, 0.3f, 1});
  Label(close, "", {50, 50}, {0, 0}, 30, {1, 1, 1, 1})->text = "X";
  // Both toggles join this group, which keeps the choice to one language at a time.
  auto* group = popup->AddComponent<engine::ToggleGroup>();
  float y = 60;
  // The name is used three ways: in the object's name, as the end of the label key
  // ("language_French") and as the value the element passes on. Adding a language needs a matching
  // label key and room in the window, since rows go down by 90 from 60.
  for (const char* name : {"English", "French"}) {
    auto* img = Box(std::string("Toggle") + name, popup, {320, 70}, {0, y}, {0.98f, 0.7f, 0.35f, 1});
    auto* go = img->gameObject();
    auto* check = Box("Check", go, {40, 40}, {-130, 0}, {0.35f, 0.72f, 0.4f, 1});
    check->raycastTarget = false;
    Label(go, std::string("language_") + name, {240, 60}, {30, 0}, 30);
    auto* toggle = go->AddComponent<engine::Toggle>();
    // The check mark is the toggle's graphic, so the toggle shows and hides it with its state.
    toggle->graphic = check;
    toggle->group = group;
    auto* element = go->AddComponent<LanguageElement>();
    element->language = name;
    // The listener holds a checked reference, so a change reported after the element is gone does
    // nothing.
    engine::Ref<LanguageElement> ref(element);
    toggle->onValueChanged.AddListener([ref](bool on) {
      if (auto* e = ref.Get()) e->OnToggleClick(on);
    });
    panel->toogles.push_back(toggle);
    y -= 90;
  }
}

void BuildRateUsPanel(GameObject& root) {
  auto* popup = Popup(root, {460, 460}, 650);
  // The controller sits on the root: its close destroys the whole popup.
  auto* panel = root.AddComponent<RateUsController>();
  auto* anim = root.AddComponent<engine::Animator>();
  anim->AddState("Disappear", 0.3f);
  Label(popup, "rateus_title", {420, 70}, {0, 170}, 38);
  auto* close = Btn("BtnClose", popup, "", {60, 60}, {195, 195}, Call(panel, &RateUsController::OnClickClose),
                    {0.85f, 0.35f, 0.3f, 1});
  Label(close, "", {50, 50}, {0, 0}, 30, {1, 1, 1, 1})->text = "X";
  auto* row = Node("Stars", popup, {420, 80}, {0, 50});
  // The star row has an animator of its own, apart from the root's, so the stars can move without
  // touching the closing animation.
  auto* starAnim = row->AddComponent<engine::Animator>();
  starAnim->AddState("StarFlash", 1, true);
  starAnim->AddState("StarIdle", 1, true);
  panel->star = starAnim;
  engine::Ref<RateUsController> ref(panel);
  // Stars count from 1, and that number goes to OnClickStar. The positions are centred on the row:
  // star 1 at -160, star 3 at 0, star 5 at 160.
  for (int i = 1; i <= 5; ++i) {
    auto* go = Btn("Star" + std::to_string(i), row, "", {70, 70}, {-160.f + 80.f * static_cast<float>(i - 1), 0},
                   [ref, i] {
                     if (auto* p = ref.Get()) p->OnClickStar(i);
                   }, {1, 0.82f, 0.2f, 1});
    auto* img = go->GetComponent<engine::Image>();
    img->sprite = "star";
    // The first entry of `imageMats` is the starting look of the stars, so the controller must
    // have that list filled before this line.
    img->material = panel->imageMats[0];
    panel->stars.push_back(img);
  }
  // The rate and feedback buttons share one place and one handler. The rate button starts hidden,
  // so the feedback button is the one seen before a star is chosen.
  panel->goBtn = Btn("BtnRate", popup, "rateus_rate", {300, 70}, {0, -110}, Call(panel, &RateUsController::OnClickContinue));
  panel->feedBackBtn =
      Btn("BtnFeedback", popup, "rateus_feedback", {300, 70}, {0, -110}, Call(panel, &RateUsController::OnClickContinue));
  panel->goBtn->SetActive(false);
}

void BuildFeedbackPanel(GameObject& root) {
  auto* popup = Popup(root, {460, 400}, 660);
  // The controller and the animator sit together on the root, as in the rating popup, so the
  // window and its animation belong to one object.
  auto* panel = root.AddComponent<FeedbackController>();
  root.AddComponent<engine::Animator>()->AddState("Disappear", 0.3f);
  Label(popup, "feedback_title", {420, 70}, {0, 140}, 38);
  Label(popup, "feedback_text", {400, 120}, {0, 30}, 26);
  auto* close = Btn("BtnClose", popup, "", {60, 60}, {195, 165}, Call(panel, &FeedbackController::OnClickClose),
                    {0.85f, 0.35f, 0.3f, 1});
  Label(close, "", {50, 50}, {0, 0}, 30, {1, 1, 1, 1})->text = "X";
  Btn("BtnSend", popup, "feedback_send", {300, 70}, {0, -120}, Call(panel, &FeedbackController::OnClickSendEmail));
}

void BuildProfilePanel(GameObject& root) {
  auto* popup = Popup(root, {460, 620}, 620);
  auto* panel = root.AddComponent<PlayerProfilePanelController>();
  auto* anim = root.AddComponent<engine::Animator>();
  anim->AddState("Appear", 0.25f);
  anim->AddState("Disappear", 0.2f);
  Label(popup, "profile_title", {400, 70}, {0, 260}, 42);
  auto* close = Btn("BtnCloseX", popup, "", {60, 60}, {195, 275}, Call(panel, &PlayerProfilePanelController::OnClickClose),
                    {0.85f, 0.35f, 0.3f, 1});
  Label(close, "", {50, 50}, {0, 0}, 30, {1, 1, 1, 1})->text = "X";
  // The large picture shows the current avatar; the choices are the social picture beside it and
  // the row of six below.
  panel->avatar = Box("Avatar", popup, {150, 150}, {-80, 140}, {1, 1, 1, 1});
  auto* fb = Btn("BtnSocialAvatar", popup, "", {110, 110}, {110, 140}, Call(panel, &PlayerProfilePanelController::OnClickFacebookBtn),
                 {1, 1, 1, 1});
  panel->avatarBtn = fb->GetComponent<engine::Image>();
  // The social picture's place until a signed-in account brings its own.
  panel->avatarBtn->sprite = "avatar_social";
  auto* fbMark = Box("Selected", fb, {36, 36}, {40, -40}, {0.35f, 0.72f, 0.4f, 1});
  fbMark->raycastTarget = false;
  panel->goFBSelected = fbMark->gameObject();
  engine::Ref<PlayerProfilePanelController> ref(panel);
  // Here the index counts from 0 and has to agree in three places: the click handler, the sprite
  // name and the position in `goSelecteds`. The x runs from -175 for avatar 0 to 175 for avatar 5,
  // in steps of 70.
  for (int i = 0; i < 6; ++i) {
    float x = -175.f + 70.f * static_cast<float>(i);
    auto* b = Btn("BtnAvatar" + std::to_string(i), popup, "", {62, 62}, {x, 10}, [ref, i] {
      if (auto* p = ref.Get()) p->OnClickAvatarBtn(i);
    }, {1, 1, 1, 1});
    b->GetComponent<engine::Image>()->sprite = "avatar_" + std::to_string(i);
    auto* mark = Box("Selected", b, {24, 24}, {22, -22}, {0.35f, 0.72f, 0.4f, 1});
    // The mark overlaps a corner of its button, so it must let clicks through.
    mark->raycastTarget = false;
    panel->goSelecteds.push_back(mark->gameObject());
  }
  auto* field = Box("InputName", popup, {380, 64}, {0, -100}, {1, 1, 1, 1})->gameObject();
  auto* input = field->AddComponent<engine::InputField>();
  panel->ipfName = input;
  // Names are limited to 20 characters, and the content type restricts what can be typed.
  input->characterLimit = 20;
  input->contentType = engine::InputField::ContentType::Name;
  auto* hint = Label(field, "profile_name_hint", {360, 56}, {0, 0}, 28, {0.6f, 0.55f, 0.5f, 1});
  hint->gameObject()->name = "Placeholder";
  input->placeholder = hint;
  auto* typed = Label(field, "", {360, 56}, {0, 0}, 28);
  typed->gameObject()->name = "Text";
  input->textComponent = typed;
  // The save button calls the same handler as the X, so both ways out treat the typed name alike.
  Btn("BtnClose", popup, "profile_save", {260, 70}, {0, -230}, Call(panel, &PlayerProfilePanelController::OnClickClose));
}

void BuildInternetPanel(GameObject& root) {
  auto* popup = Popup(root, {440, 360}, 640);
  auto* panel = root.AddComponent<InternetPanelController>();
  // The "Disappear" state is added here so the panel's controller can play it by name; the name
  // has to stay the same on both sides.
  root.AddComponent<engine::Animator>()->AddState("Disappear", 0.3f);
  Label(popup, "internet_title", {400, 70}, {0, 120}, 40);
  Label(popup, "internet_text", {380, 110}, {0, 20}, 26);
  auto* close = Btn("BtnClose", popup, "", {60, 60}, {185, 145}, Call(panel, &InternetPanelController::OnClose),
                    {0.85f, 0.35f, 0.3f, 1});
  Label(close, "", {50, 50}, {0, 0}, 30, {1, 1, 1, 1})->text = "X";
  Btn("BtnWifi", popup, "internet_wifi", {300, 70}, {0, -110}, Call(panel, &InternetPanelController::OnClickOpenWifi));
}

}  // namespace

// Has to run before a panel is opened by name, since callers such as the settings check the
// catalogue first and only log when the name is not there. The names must match the strings those
// callers use; the settings panel is the one registered by a literal instead of a constant.
void ShellPanels::Register(engine::Catalogue& catalogue) {
  catalogue.RegisterTemplate("SettingPanel", BuildSettingPanel);
  catalogue.RegisterTemplate(LanguagesPanel::kTemplate, BuildLanguagesPanel);
  catalogue.RegisterTemplate(RateUsController::kTemplate, BuildRateUsPanel);
  catalogue.RegisterTemplate(FeedbackController::kTemplate, BuildFeedbackPanel);
  catalogue.RegisterTemplate(PlayerProfilePanelController::kTemplate, BuildProfilePanel);
  catalogue.RegisterTemplate(InternetPanelController::kTemplate, BuildInternetPanel);
}
