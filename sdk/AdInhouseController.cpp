/*
 * Keeps one cached creative per ad kind and shows it on request. A login, or a client already
 * logged in, leads to GetConfig, then StartUpLoading, which trims the cache folder, reads the
 * saved slots and asks for campaigns for the kinds that have no usable file. OnCampaign fills
 * slots from files already cached and downloads the others, which reach their slot only after
 * their bytes are accepted and written. Showing hands a copy of the slot to a view and then
 * requests a new campaign for that kind. Replies arrive later, so their callbacks hold a Ref and
 * test it before touching the controller.
 */
#include "sdk/AdInhouseController.h"

#include <filesystem>
#include <stdexcept>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Screen.h"
#include "engine/web/Web.h"
#include "sdk/DomainHelper.h"
#include "sdk/Utils.h"
#include "sdk/VeskAdsViews.h"
#include "sdk/VeskClient.h"

namespace fs = std::filesystem;

namespace {

// Separators, spaces and ".." are refused, so "promo_1.png" passes while "a/b.png" and an empty
// name do not.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-')) return false;
  return true;
}

// Judges by the leading bytes, not by the file name or declared type; an empty result means no
// known video container.
std::string VideoKindOf(const std::string& b) {
  if (b.size() >= 12 && b.compare(4, 4, "ftyp") == 0) return "mp4";
  if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0x1A && static_cast<unsigned char>(b[1]) == 0x45 &&
      static_cast<unsigned char>(b[2]) == 0xDF && static_cast<unsigned char>(b[3]) == 0xA3)
    return "webm";
  return "";
}

bool IsVideoType(int type) { return type == 6 || type == 7; }

}  // namespace

// --- records ---

bool VeskAdsData::IsAvailable() const { return !filePath.empty() && engine::Files::Exists(filePath); }

engine::OrderedJson VeskAdsData::ToJson() const {
  engine::OrderedJson j = engine::OrderedJson::object();
  j["id"] = id;
  j["type"] = static_cast<int>(type);
  j["fileName"] = fileName;
  j["urlRedirect"] = urlRedirect;
  j["filePath"] = filePath;
  return j;
}

// The pointer leads into this store, so writing through it changes the slot in place; it must not
// outlive the store.
std::optional<VeskAdsData>* VeskAdsStore::Slot(VeskAdsType type) {
  switch (type) {
    case VeskAdsType::Icon: return &icon;
    case VeskAdsType::Banner: return &banner;
    case VeskAdsType::Square: return &square;
    case VeskAdsType::AdFullPortrait: return &adFullPortrait;
    case VeskAdsType::AdFullLandscape: return &adFullLandscape;
    case VeskAdsType::VideoAdPortrait: return &videoPortrait;
    case VeskAdsType::VideoAdLandscape: return &videoLandscape;
  }
  return nullptr;
}

namespace {
struct SlotKey {
  const char* key;
  VeskAdsType type;
};
// Both ToJson and FromJson walk this table, so a new kind needs a row here as well as a case in
// Slot. The row order is the order of the keys in the saved text.
constexpr SlotKey kSlots[] = {{"icon", VeskAdsType::Icon},
                              {"banner", VeskAdsType::Banner},
                              {"square", VeskAdsType::Square},
                              {"adFullPortrait", VeskAdsType::AdFullPortrait},
                              {"adFullLandscape", VeskAdsType::AdFullLandscape},
                              {"videoPortrait", VeskAdsType::VideoAdPortrait},
                              {"videoLandscape", VeskAdsType::VideoAdLandscape}};
}  // namespace

std::string VeskAdsStore::ToJson() const {
  engine::OrderedJson j = engine::OrderedJson::object();
  // Slot has no const form; the slots are only read here.
  auto& self = const_cast<VeskAdsStore&>(*this);
  for (const auto& s : kSlots) {
    const auto* slot = self.Slot(s.type);
    // An empty slot is saved as null, which FromJson skips because it is not an object.
    j[s.key] = *slot ? (*slot)->ToJson() : engine::OrderedJson(nullptr);
  }
  return j.dump();
}

VeskAdsStore VeskAdsStore::FromJson(const std::string& text, const std::string& cacheFolder) {
  auto j = engine::OrderedJson::parse(text);
  if (!j.is_object()) throw std::runtime_error("the ad store is not a JSON object");
  VeskAdsStore out;
  for (const auto& s : kSlots) {
    auto it = j.find(s.key);
    if (it == j.end() || !it->is_object()) continue;
    // A missing or non-string field reads as empty. For fileName that makes the path empty too,
    // and the slot is then skipped.
    auto text = [&](const char* k) {
      auto f = it->find(k);
      return f != it->end() && f->is_string() ? f->get<std::string>() : std::string();
    };
    auto t = it->find("type");
    // The kind is stored twice, as key and as number, and both must agree: an entry under "banner"
    // carrying the number of Icon is passed over. One bad entry does not stop the other slots from
    // loading.
    if (t == it->end() || !t->is_number_integer() || t->get<int>() != static_cast<int>(s.type)) continue;
    VeskAdsData d;
    d.id = text("id");
    d.type = s.type;
    d.fileName = text("fileName");
    d.urlRedirect = text("urlRedirect");
    // The path is never taken from the store: it is the cache folder and the plain file name.
    d.filePath = AdInhouseController::PathInFolder(cacheFolder, d.fileName);
    if (d.filePath.empty()) continue;
    *out.Slot(s.type) = d;
  }
  return out;
}

// --- helpers ---

void AdInhouseController::ClearEventHandlers() {
  // The events are static and shared by all controllers, so handlers stay registered after a
  // controller is destroyed until they are removed or cleared.
  OnAdOpenedEvent.Clear();
  OnAdOpenFailEvent.Clear();
  OnAdLoadFailEvent.Clear();
  OnAdClickEvent.Clear();
  OnAdCloseEvent.Clear();
}

bool AdInhouseController::IsAllowedLink(const std::string& url) {
  if (url.find_first_of(" \t\r\n\\") != std::string::npos) return false;
  auto after = [&](const std::string& scheme) { return url.rfind(scheme, 0) == 0 && url.size() > scheme.size(); };
  return after("https://") || after("market://");
}

bool AdInhouseController::OpenLink(const std::string& url) {
  // The result says whether the link was allowed: with no handler set, an allowed link still gives
  // true.
  if (!IsAllowedLink(url)) {
    engine::Log::Warning("in-house ad link refused: only https and store links are opened");
    return false;
  }
  if (linkHandler) linkHandler(url);
  return true;
}

std::string AdInhouseController::CacheName(const AdsItem& ads) {
  // The name comes from the campaign, so it is used only when plain. Otherwise the hash depends on
  // the URL alone, and the same URL finds the same cached file again.
  if (IsPlainFileName(ads.name)) return ads.name;
  return vesk::Utils::GenerateSHA256NonceFromRawNonce(ads.url);
}

std::string AdInhouseController::PathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || !IsPlainFileName(name)) return "";
  std::error_code ec;
  // Both paths are resolved before they are compared, so links and dots are followed first. The
  // name "." passes the character test but resolves to the folder itself, whose parent is not the
  // folder, and gives "". A link in the folder that points elsewhere is turned down in the same
  // way.
  fs::path base = fs::weakly_canonical(fs::path(folder), ec);
  if (ec) return "";
  fs::path full = fs::weakly_canonical(base / name, ec);
  if (ec || full.parent_path() != base) return "";
  return engine::Files::Join(folder, name);
}

bool AdInhouseController::IsAcceptedCreative(int type, const std::string& bytes, std::string* why) {
  // A video kind tries the container test first and falls back to decoding a picture, so a still
  // image can fill a video slot. A picture kind goes straight to the decoder, whose error is what
  // `why` receives.
  if (IsVideoType(type) && !VideoKindOf(bytes).empty()) return true;
  std::string error;
  if (engine::Texture2D::Decode(bytes, &error)) return true;
  if (why) *why = error;
  return false;
}

bool AdInhouseController::IsLandScape() { return engine::Screen::Width() >= engine::Screen::Height(); }

// --- lifecycle ---

void AdInhouseController::Start() {
  // A second controller destroys its own object and leaves before subscribing, so its
  // loginHandler_ stays 0 and OnDestroy has nothing to remove.
  if (instance_ && instance_.Get() != this) {
    GetWorld().Destroy(gameObject());
    return;
  }
  instance_ = this;
  adsFolder_ = engine::Files::Join(engine::Paths::PersistentDataPath(), kFolderName);
  // Templates set beforehand are kept; only those without a build function get the default view.
  if (!videoLandscapeTemplate.build) videoLandscapeTemplate = VeskVideoAds::DefaultTemplate(true);
  if (!videoPortraitTemplate.build) videoPortraitTemplate = VeskVideoAds::DefaultTemplate(false);
  if (!pictureLandscapeTemplate.build) pictureLandscapeTemplate = VeskInterstitialAds::DefaultTemplate(true);
  if (!picturePortraitTemplate.build) picturePortraitTemplate = VeskInterstitialAds::DefaultTemplate(false);
  auto* client = VeskClient::GetInstance();
  if (!client) return;
  engine::Ref<AdInhouseController> self = this;
  loginHandler_ = VeskClient::OnLoginSuccess.Add([self] {
    if (auto* c = self.Get()) c->GetConfig();
  });
  // The login may have happened before the handler was added, in which case waiting for the event
  // would miss it.
  if (client->IsLoggedIn()) GetConfig();
}

void AdInhouseController::OnDestroy() {
  if (loginHandler_) VeskClient::OnLoginSuccess.Remove(loginHandler_);
  loginHandler_ = 0;
}

void AdInhouseController::GetConfig() {
  engine::Ref<AdInhouseController> self = this;
  VeskAds::GetConfig([self](const VeskAds::AdsConfig& config) {
    if (auto* c = self.Get()) c->StartUpLoading(config);
  });
}

void AdInhouseController::StartUpLoading(const VeskAds::AdsConfig& config) {
  // Trimming comes first: a saved slot whose file has just been deleted then fails the
  // availability test and is requested again below.
  RemoveFile(adsFolder_, config.fileLimitCount);
  ReadStore();
  if (!config.enableFirstRequestAds) return;
  if (!SlotAvailable(VeskAdsType::Icon)) LoadAds(VeskAdsType::Icon);
  if (!SlotAvailable(PictureKind())) LoadInterstitial();
  if (!SlotAvailable(VideoKind())) LoadRewardedVideo();
}

bool AdInhouseController::SlotAvailable(VeskAdsType type) { return GetAdsData(type).has_value(); }

void AdInhouseController::ReadStore() {
  std::string text = engine::Prefs::GetString(kStoreKey, "");
  if (text.empty()) return;
  try {
    // The store is assigned only after FromJson returns, so an unreadable text leaves the current
    // slots as they were.
    store_ = VeskAdsStore::FromJson(text, adsFolder_);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("in-house ad store unreadable: ") + e.what());
  }
}

void AdInhouseController::WriteStore() {
  engine::Prefs::SetString(kStoreKey, store_.ToJson());
  engine::Prefs::SaveSoon();
}

void AdInhouseController::RemoveFile(const std::string& adsFolder, int limit) {
  std::error_code ec;
  if (adsFolder.empty() || !fs::is_directory(adsFolder, ec)) return;
  std::vector<fs::path> files;
  // Paths are collected before deleting, so the folder does not change during the walk. Subfolders
  // are neither counted nor removed, and a link is removed itself, not the file it points to.
  for (fs::directory_iterator it(adsFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) || it->is_symlink(ec)) files.push_back(it->path());
  // With a limit of 3, two files stay and three are all deleted. A limit of 0 or less clears any
  // files found.
  if (files.empty() || static_cast<int>(files.size()) < limit) return;
  for (const auto& f : files) fs::remove(f, ec);
}

// --- campaigns ---

void AdInhouseController::LoadAds(VeskAdsType type) {
  // The slot is emptied before the request, so this kind has nothing to show until a campaign
  // fills it again.
  if (auto* slot = store_.Slot(type)) slot->reset();
  engine::Ref<AdInhouseController> self = this;
  VeskAds::LoadAds(
      static_cast<int>(type),
      [self](const Campaign& campaign) {
        if (auto* c = self.Get()) c->OnCampaign(campaign);
      },
      nullptr);
}

void AdInhouseController::OnCampaign(const Campaign& campaign) {
  for (const auto& item : campaign.ads) {
    // Unknown kinds and unusable names skip just that item. When several items share a kind, the
    // last one filled holds the slot.
    if (!IsKnownAdsType(item.type)) continue;
    const std::string name = CacheName(item);
    const std::string path = PathInFolder(adsFolder_, name);
    if (path.empty()) continue;
    // Downloads are written here only after the bytes pass their checks, so a cached file is used
    // without fetching it again.
    if (engine::Files::Exists(path)) {
      Fill(campaign.id, item);
      continue;
    }
    engine::Ref<AdInhouseController> self = this;
    // Copied because the campaign is only a reference here and the download finishes later.
    std::string campaignId = campaign.id;
    DownloadFile(item, adsFolder_, [self, campaignId](const AdsItem& done) {
      auto* c = self.Get();
      if (!c) return;
      c->Fill(campaignId, done);
      c->WriteStore();
    });
  }
}

void AdInhouseController::Fill(const std::string& campaignId, const AdsItem& item) {
  auto* slot = store_.Slot(static_cast<VeskAdsType>(item.type));
  if (!slot || !IsKnownAdsType(item.type)) return;
  VeskAdsData d;
  d.id = campaignId;
  d.type = static_cast<VeskAdsType>(item.type);
  d.fileName = CacheName(item);
  d.urlRedirect = item.installLink;
  d.filePath = PathInFolder(adsFolder_, d.fileName);
  // The slot is replaced only once the whole record is built; a failed path leaves its previous
  // content.
  if (d.filePath.empty()) return;
  *slot = d;
}

void AdInhouseController::DownloadFile(const AdsItem& ads, const std::string& folderPath,
                                       std::function<void(const AdsItem&)> onComplete) {
  // Every refusal or failure in this method ends without calling onComplete, so callers learn of
  // success only.
  if (!DomainHelper::IsAcceptedUrl(ads.url)) {
    engine::Log::Warning("in-house ad creative refused: its URL is not https");
    return;
  }
  const std::string path = PathInFolder(folderPath, CacheName(ads));
  if (path.empty()) return;
  engine::WebRequest request;
  request.method = "GET";
  request.url = ads.url;
  request.timeoutSeconds = downloadTimeOut;
  request.maxBodyBytes = maxCreativeBytes;
  engine::Ref<AdInhouseController> self = this;
  engine::Web::Of(GetWorld()).Send(std::move(request), [self, ads, folderPath, path, onComplete](
                                                            const engine::WebResponse& r) {
    // The bytes pass three gates in order: the transfer worked, the status is 200 to 299, and the
    // content suits the kind. Nothing is written to disk before that.
    if (!self) return;
    if (!r.transportOk) {
      engine::Log::Error("in-house ad download failed: " + r.error);
      return;
    }
    if (r.status < 200 || r.status > 299) {
      engine::Log::Error("in-house ad download failed: HTTP " + std::to_string(r.status));
      return;
    }
    std::string why;
    if (!IsAcceptedCreative(ads.type, r.body, &why)) {
      engine::Log::Error("in-house ad creative dropped: " + why);
      return;
    }
    // The folder must exist before the write. onComplete runs last, so the file is in place when
    // Fill records its path.
    if (!engine::Files::EnsureDirectory(folderPath) || !engine::Files::WriteAtomic(path, r.body)) return;
    if (onComplete) onComplete(ads);
  });
}

// --- showing ---

std::optional<VeskAdsData> AdInhouseController::GetAdsData(VeskAdsType type) {
  std::optional<VeskAdsData>* slot = nullptr;
  switch (type) {
    case VeskAdsType::Icon:
    case VeskAdsType::Banner:
    case VeskAdsType::Square: slot = store_.Slot(type); break;
    // For full-screen kinds the current screen shape picks the slot, not the orientation in
    // `type`: on a wide screen, asking for AdFullPortrait returns the landscape creative.
    case VeskAdsType::AdFullPortrait:
    case VeskAdsType::AdFullLandscape: slot = store_.Slot(PictureKind()); break;
    case VeskAdsType::VideoAdPortrait:
    case VeskAdsType::VideoAdLandscape: slot = store_.Slot(VideoKind()); break;
  }
  // A filled slot whose file has disappeared counts as empty. The caller gets a copy, which stays
  // valid when LoadAds resets the slot.
  if (!slot || !*slot || !(*slot)->IsAvailable()) return std::nullopt;
  return **slot;
}

void AdInhouseController::ShowAd(VeskAdsType type, std::function<void(const VeskAdsData&)> onOpenAd) {
  auto data = GetAdsData(type);
  if (!data) OnAdLoadFailEvent.Invoke(std::runtime_error("Load Ad " + ToName(type) + " failed"));
  ShowAd(data, std::move(onOpenAd));
  // Runs after the show, since it empties the slot; it also runs when there was nothing to show,
  // so the next attempt may find a creative.
  LoadAds(type);
}

void AdInhouseController::ShowAd(const std::optional<VeskAdsData>& adsData,
                                 std::function<void(const VeskAdsData&)> onOpenAd) {
  if (!adsData) return;
  try {
    // The view is opened before the opened event is raised, so a callback that throws skips that
    // event and raises the failure event with its exception instead.
    if (onOpenAd) onOpenAd(*adsData);
    OnAdOpenedEvent.Invoke(*adsData);
  } catch (const std::exception& e) {
    OnAdOpenFailEvent.Invoke(*adsData, e);
  }
  VeskAds::ActionAds(ActionAdsData::AdsActionType::Show, static_cast<int>(adsData->type), adsData->id, nullptr,
                     nullptr);
}

bool AdInhouseController::IsNetworkEnabled() { return engine::Web::Of(GetWorld()).IsReachable(); }
// Ready means both a reachable network and a creative on disk, although the picture itself is read
// from the cache.
bool AdInhouseController::IsInterstitialAdsReady() { return IsNetworkEnabled() && SlotAvailable(PictureKind()); }
bool AdInhouseController::IsVideoRewardAdsReady() { return IsNetworkEnabled() && SlotAvailable(VideoKind()); }
bool AdInhouseController::IsBannerAdsReady() { return IsNetworkEnabled() && SlotAvailable(VeskAdsType::Banner); }

void AdInhouseController::ShowInterstitial(std::function<void()> onAdClosed, std::function<void()> onShowFailed) {
  bool opened = false;
  engine::Ref<AdInhouseController> self = this;
  // Capturing locals by reference works because ShowAd calls this before it returns; a deferred
  // call would use dead variables.
  OnShowInterstitialAd([&, self](const VeskAdsData& data) {
    auto* c = self.Get();
    // ShowAd catches this, so `opened` stays false and onShowFailed runs.
    if (!c) throw std::runtime_error("no in-house ad controller");
    const auto& tpl = data.type == VeskAdsType::AdFullLandscape ? c->pictureLandscapeTemplate : c->picturePortraitTemplate;
    VeskInterstitialAds::Create(tpl, data, onAdClosed);
    opened = true;
  });
  if (!opened && onShowFailed) onShowFailed();
}

void AdInhouseController::ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed,
                                       std::function<void()> onShowFailed) {
  bool opened = false;
  engine::Ref<AdInhouseController> self = this;
  OnShowVideoAd([&, self](const VeskAdsData& data) {
    auto* c = self.Get();
    if (!c) throw std::runtime_error("no in-house ad controller");
    const auto& tpl = data.type == VeskAdsType::VideoAdLandscape ? c->videoLandscapeTemplate : c->videoPortraitTemplate;
    VeskVideoAds::Create(tpl, data, onUserEarnedReward, onAdClosed);
    // Set only after Create returns, so a missing creative and a view that throws both end in
    // onShowFailed. The reward and close callbacks are handed to the view and are not called here.
    opened = true;
  });
  if (!opened && onShowFailed) onShowFailed();
}

void AdInhouseController::OnClickAd(const VeskAdsData& adsData) {
  // The click is announced before the link is checked, so listeners hear of it even when the link
  // is refused.
  OnAdClickEvent.Invoke(adsData);
  OpenLink(adsData.urlRedirect);
}

void AdInhouseController::OnCLoseAd(const VeskAdsData& adsData) { OnAdCloseEvent.Invoke(adsData); }
