/*
 * Builds and runs the in-house ad views: the icon, the full-screen picture and the rewarded video.
 * The default templates build the object tree in code, and Create instantiates a template, finds
 * its view and fills in the creative and callbacks. Start then loads the picture and runs a
 * countdown that uncovers the close button. Taps are reported and open the link, and Close ends
 * the view once, guarded by closed_. Button handlers and delayed callbacks hold engine references,
 * so they do nothing when their view is gone.
 */
#include "sdk/VeskAdsViews.h"

#include <cmath>
#include <stdexcept>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::Vec2;

std::shared_ptr<engine::Texture2D> LoadCreativePicture(const std::string& filePath) {
  if (filePath.empty()) return nullptr;
  auto bytes = engine::Files::Read(filePath);
  // A missing file gives null without a message; one that exists but can't be decoded is also
  // logged, with the decoder's reason.
  if (!bytes) return nullptr;
  std::string error;
  auto picture = engine::Texture2D::Decode(*bytes, &error);
  if (!picture) engine::Log::Warning("in-house ad picture not shown: " + error);
  return picture;
}

namespace {

GameObject* Box(GameObject* parent, const std::string& name, Vec2 size, Vec2 at) {
  GameObject* go = parent->GetWorld().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return go;
}

GameObject* Stretched(GameObject* parent, const std::string& name) {
  GameObject* go = Box(parent, name, {0, 0}, {0, 0});
  // Once the box is stretched to its parent, the zero size means no extra width or height beyond
  // the parent's.
  go->GetComponent<engine::RectTransform>()->Stretch();
  return go;
}

engine::Text* Label(GameObject* parent, const std::string& text, Vec2 size, int fontSize) {
  auto* t = Box(parent, "Text", size, {0, 0})->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->bold = true;
  return t;
}

// A screen-covering canvas above the game's.
void FullScreenCanvas(GameObject& root, bool landscape) {
  auto* rt = root.AddComponent<engine::RectTransform>();
  (void)rt;
  auto* canvas = root.AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  // The high sorting order puts the ad above canvases with lower numbers; a game canvas above 900
  // would cover it.
  canvas->sortingOrder = 900;
  auto* scaler = root.AddComponent<engine::CanvasScaler>();
  // The layout is written for 960 by 540 units, or the reverse in portrait, and the scaler weighs
  // width and height equally when fitting it to the real screen.
  scaler->referenceResolution = landscape ? Vec2{960, 540} : Vec2{540, 960};
  scaler->matchWidthOrHeight = 0.5f;
  auto* shade = Stretched(&root, "Shade")->AddComponent<engine::Image>();
  shade->color = {0, 0, 0, 0.85f};
}

// The picture (taps report a click), the countdown circle and the close button.
template <class View>
View* FillFullScreen(GameObject& root, bool landscape) {
  FullScreenCanvas(root, landscape);
  auto* view = root.AddComponent<View>();
  engine::Ref<View> self(view);
  GameObject* picture = Stretched(&root, "Picture");
  if constexpr (std::is_same_v<View, VeskVideoAds>) {
    auto* poster = picture->AddComponent<engine::Image>();
    poster->sprite = "vesk_video_poster";
    poster->preserveAspect = true;
    view->poster = poster;
    // The frame is a child of the poster's object, so a picture set on it covers the poster, and
    // the button on the parent serves both.
    GameObject* frame = Stretched(picture, "Frame");
    view->rawImage = frame->AddComponent<engine::RawImage>();
  } else {
    view->rawImage = picture->AddComponent<engine::RawImage>();
  }
  picture->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (self) self->OnClickAd();
  });
  // The countdown and the close button share this corner. The button starts hidden and takes the
  // circle's place when the countdown ends.
  const Vec2 corner = landscape ? Vec2{430, 220} : Vec2{220, 430};
  GameObject* circle = Box(&root, "Countdown", {64, 64}, corner);
  auto* fill = circle->AddComponent<engine::Image>();
  fill->color = {1, 1, 1, 0.9f};
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Radial360;
  view->countdownCircle = fill;
  view->countdownText = Label(circle, "", {60, 60}, 30);
  view->countdownText->color = {0.1f, 0.1f, 0.1f, 1};
  GameObject* close = Box(&root, "Close", {64, 64}, corner);
  close->AddComponent<engine::Image>()->color = {1, 1, 1, 0.9f};
  Label(close, "X", {60, 60}, 34)->color = {0.1f, 0.1f, 0.1f, 1};
  close->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (self) self->Close();
  });
  close->SetActive(false);
  view->closeButton = close;
  return view;
}

}  // namespace

// --- icon ---

VeskAdsIcon* VeskAdsIcon::Build(GameObject* parent, Vec2 size) {
  GameObject* go = Box(parent, "AdsIcon", size, {0, 0});
  auto* icon = go->AddComponent<VeskAdsIcon>();
  GameObject* bg = Stretched(go, "Background");
  bg->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
  // The picture is 8 units smaller than the icon each way, leaving a white border of 4 units per
  // side: a 100 by 100 icon holds a 92 by 92 picture.
  GameObject* picture = Box(bg, "Picture", {size.x - 8, size.y - 8}, {0, 0});
  icon->rawImage = picture->AddComponent<engine::RawImage>();
  engine::Ref<VeskAdsIcon> self(icon);
  picture->AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (self) self->OnClick();
  });
  bg->SetActive(false);
  icon->background = bg;
  return icon;
}

void VeskAdsIcon::Start() {
  if (background) background->SetActive(false);
  StartRoutine(Show());
}

engine::Routine VeskAdsIcon::Show() {
  // The delay counts real time, so a paused or slowed game doesn't hold it back.
  co_await engine::WaitForSecondsRealtime(delay);
  auto* controller = AdInhouseController::Instance();
  if (!controller) co_return;
  auto data = controller->GetAdsData(VeskAdsType::Icon);
  if (!data) {
    if (background) background->SetActive(false);
    // Nothing is cached yet, so a load is requested and this run ends with the icon hidden. The
    // routine doesn't wait for the load; the creative can be found by a later run.
    controller->LoadIconAd();
    co_return;
  }
  // Stored before the icon is shown, since OnClick ignores taps while there is no creative to
  // report.
  adsData = data;
  engine::Ref<VeskAdsIcon> self(this);
  controller->OnShowIconAd([self](const VeskAdsData& d) {
    auto* icon = self.Get();
    if (!icon) return;
    std::shared_ptr<engine::Texture2D> picture = d.IsAvailable() ? LoadCreativePicture(d.filePath) : nullptr;
    if (picture && icon->rawImage) icon->rawImage->texture = picture;
    // The background holds the picture, so hiding it when decoding fails removes the whole icon,
    // tap area included.
    if (icon->background) icon->background->SetActive(picture != nullptr);
  });
}

void VeskAdsIcon::OnClick() {
  if (!adsData) return;
  VeskAds::ActionAds(ActionAdsData::AdsActionType::Click, static_cast<int>(adsData->type), adsData->id, nullptr,
                     nullptr);
  AdInhouseController::OpenLink(adsData->urlRedirect);
}

// --- full-screen views ---

void VeskFullScreenAdsBase::OnClickAd() {
  // Taps after Close are dropped, so a closed view reports no further clicks.
  if (closed_) return;
  VeskAds::ActionAds(ActionAdsData::AdsActionType::Click, static_cast<int>(adsData.type), adsData.id, nullptr,
                     nullptr);
  // The controller handles the click when there is one; otherwise the link is opened directly, so
  // the tap still leads somewhere.
  if (auto* c = AdInhouseController::Instance())
    c->OnClickAd(adsData);
  else
    AdInhouseController::OpenLink(adsData.urlRedirect);
}

template <class View>
static View* MakeView(const engine::Template& tpl) {
  if (!tpl.build) throw std::runtime_error("no view template");
  GameObject* go = engine::World::Current().Instantiate(tpl);
  View* view = go ? go->GetComponent<View>() : nullptr;
  // A template that builds an object without the expected view would leave it orphaned in the
  // world, so it is destroyed before throwing. Callers of Create must be ready for the exception.
  if (!view) {
    if (go) engine::World::Current().Destroy(go);
    throw std::runtime_error("the view template has no view");
  }
  return view;
}

VeskInterstitialAds* VeskInterstitialAds::Create(const engine::Template& tpl, const VeskAdsData& data,
                                                 std::function<void()> onAdClosed) {
  auto* view = MakeView<VeskInterstitialAds>(tpl);
  // Start reads adsData, so the creative must be set here, before the engine starts the component.
  view->adsData = data;
  view->onAdClosed = std::move(onAdClosed);
  return view;
}

engine::Template VeskInterstitialAds::DefaultTemplate(bool landscape) {
  return {landscape ? "VeskInterstitialAdsLandscape" : "VeskInterstitialAdsPortrait",
          [landscape](GameObject& root) { FillFullScreen<VeskInterstitialAds>(root, landscape); }};
}

void VeskInterstitialAds::Start() {
  auto picture = adsData.IsAvailable() ? LoadCreativePicture(adsData.filePath) : nullptr;
  if (rawImage) {
    if (picture)
      rawImage->texture = picture;
    else
      rawImage->gameObject()->SetActive(false);
  }
  StartRoutine(Countdown());
}

engine::Routine VeskInterstitialAds::Countdown() {
  if (closeButton) closeButton->SetActive(false);
  if (countdownCircle) countdownCircle->gameObject()->SetActive(true);
  elapsed = 0;
  // With waitTime 5 the text runs 5, 4, 3, 2, 1 while the circle goes from 1 down to 0.2, one
  // second apart. A fraction is rounded up in waiting: 2.5 shows 2, 1, 0 and takes three seconds.
  while (elapsed < waitTime) {
    if (countdownText) countdownText->text = std::to_string(static_cast<int>(std::floor(waitTime - elapsed)));
    if (countdownCircle) countdownCircle->fillAmount = 1 - elapsed / waitTime;
    co_await engine::WaitForSecondsRealtime(1);
    ++elapsed;
  }
  if (countdownCircle) countdownCircle->gameObject()->SetActive(false);
  if (closeButton) closeButton->SetActive(true);
}

void VeskInterstitialAds::Close() {
  // A second call, such as a double tap, returns here, so the callback runs at most once.
  if (closed_) return;
  closed_ = true;
  if (auto* c = AdInhouseController::Instance()) c->OnCLoseAd(adsData);
  // The callback is copied to a local so that it can still be called after the view's object is
  // destroyed.
  auto closedCallback = onAdClosed;
  GetWorld().Destroy(gameObject());
  if (closedCallback) closedCallback();
}

VeskVideoAds* VeskVideoAds::Create(const engine::Template& tpl, const VeskAdsData& data,
                                   std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) {
  auto* view = MakeView<VeskVideoAds>(tpl);
  view->adsData = data;
  view->onUserEarnedReward = std::move(onUserEarnedReward);
  view->onAdClosed = std::move(onAdClosed);
  return view;
}

engine::Template VeskVideoAds::DefaultTemplate(bool landscape) {
  return {landscape ? "VeskVideoAdsLandscape" : "VeskVideoAdsPortrait", [landscape](GameObject& root) {
            auto* view = FillFullScreen<VeskVideoAds>(root, landscape);
            GameObject* install = Box(&root, "Install", {220, 72}, landscape ? Vec2{0, -220} : Vec2{0, -400});
            install->AddComponent<engine::Image>()->color = {0.3f, 0.75f, 0.4f, 1};
            Label(install, "Install", {200, 64}, 30);
            engine::Ref<VeskVideoAds> self(view);
            install->AddComponent<engine::Button>()->onClick.AddListener([self] {
              if (self) self->OnClickAd();
            });
            // The install button stays hidden until the countdown is over; it acts like a tap on
            // the creative.
            install->SetActive(false);
            view->installButton = install;
          }};
}

void VeskVideoAds::Start() {
  // No video decoder here: a picture creative is its own poster, a video file shows the poster art.
  if (adsData.IsAvailable() && rawImage) {
    auto bytes = engine::Files::Read(adsData.filePath);
    // The file kind is checked first so that a video file isn't sent to the picture decoder, which
    // would log a warning.
    if (bytes && !engine::Texture2D::PictureKind(*bytes).empty()) rawImage->texture = LoadCreativePicture(adsData.filePath);
  }
  StartRoutine(Countdown());
}

engine::Routine VeskVideoAds::Countdown() {
  if (closeButton) closeButton->SetActive(false);
  elapsed = 0;
  while (elapsed < waitTime) {
    if (countdownText) countdownText->text = std::to_string(static_cast<int>(waitTime - elapsed));
    if (countdownCircle) countdownCircle->fillAmount = 1 - elapsed / waitTime;
    co_await engine::WaitForSecondsRealtime(1);
    ++elapsed;
  }
  if (countdownCircle) countdownCircle->gameObject()->SetActive(false);
  if (closeButton) closeButton->SetActive(true);
  if (installButton) installButton->SetActive(true);
  // The reward is paid once, and not if the view was closed during the countdown. The flag is set
  // before the callback, so Rewarded() is already true inside it.
  if (!rewarded_ && !closed_) {
    rewarded_ = true;
    if (onUserEarnedReward) onUserEarnedReward();
  }
}

void VeskVideoAds::Close() {
  if (closed_) return;
  closed_ = true;
  auto closedCallback = onAdClosed;
  // Both the callback and the creative are copied before Destroy, because they are used after it.
  auto data = adsData;
  GetWorld().Destroy(gameObject());
  if (auto* c = AdInhouseController::Instance()) c->OnCLoseAd(data);
  if (closedCallback) closedCallback();
}
