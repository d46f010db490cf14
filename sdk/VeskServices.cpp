/*
 * Sends the SDK's user, app, tester, time and gift-code requests through the current VeskClient
 * and turns the replies into callbacks. Each call that sends a request looks the client up first
 * and does nothing when there is none. User properties take a longer path: while the client is
 * logged out or offline they are merged into one shared map, and a single routine waits for the
 * connection and sends them together. Status 200 in an error callback means that a reply arrived,
 * but it or the handling of it failed.
 */
#include "sdk/VeskServices.h"

#include <charconv>

#include "engine/Log.h"
#include "engine/web/Web.h"
#include "sdk/DomainHelper.h"
#include "sdk/VeskClient.h"

namespace {

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

bool Online(VeskClient& c) { return c.IsLoggedIn() && engine::Web::Of(c.GetWorld()).IsReachable(); }

// dump() would put a string in quotes, so strings are taken as they are; the number 5 gives the
// text 5.
std::string ValueText(const engine::OrderedJson& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

std::string VeskUrl::Escape(const std::string& value) { return engine::PercentEncode(value); }

// --- user properties ---

std::string ToName(PropertyPreset p) {
  switch (p) {
    case PropertyPreset::name: return "name";
    case PropertyPreset::avatar: return "avatar";
    case PropertyPreset::facebookId: return "facebookId";
    case PropertyPreset::email: return "email";
    case PropertyPreset::firebaseId: return "firebaseId";
    case PropertyPreset::lang: return "lang";
    case PropertyPreset::userType: return "userType";
    case PropertyPreset::fcmToken: return "fcmToken";
    case PropertyPreset::scene: return "scene";
    case PropertyPreset::deviceName: return "deviceName";
    case PropertyPreset::veskid: return "veskid";
    case PropertyPreset::receiveData: return "receiveData";
  }
  return std::to_string(static_cast<int>(p));
}

UserProperties UserProperties::FromJson(const std::string& text) {
  auto j = engine::OrderedJson::parse(text);
  if (!j.is_object()) throw std::runtime_error("UserProperties: not a JSON object");
  UserProperties out;
  if (auto it = j.find("data"); it != j.end() && it->is_object())
    for (auto d = it->begin(); d != it->end(); ++d) out.data[d.key()] = d.value();
  auto num = [&](const char* key, auto& field) {
    // A missing or non-numeric key leaves the field's default; a number is converted to the
    // field's own type.
    if (auto it = j.find(key); it != j.end() && it->is_number()) field = it->get<std::decay_t<decltype(field)>>();
  };
  num("iapRevenue", out.iapRevenue);
  num("iapCount", out.iapCount);
  num("maxIAP", out.maxIAP);
  num("avgIAP", out.avgIAP);
  return out;
}

void VeskUser::ResetParking() {
  // Both are cleared together: with waiting_ left true, SetUserProperties would only park values
  // and start no routine to send them.
  queueParams.clear();
  waiting_ = false;
}

void VeskUser::Send(const std::map<std::string, engine::OrderedJson>& parameters, std::function<void()> finished) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  engine::OrderedJson body = engine::OrderedJson::object();
  for (const auto& [key, value] : parameters) {
    if (key.empty()) {
      engine::Log::Error("Property name is null or empty!!");
      continue;
    }
    // The bar is refused only in name and avatar, and only that entry is dropped: name = a|b with
    // lang = en still sends lang.
    if ((key == "name" || key == "avatar") && ValueText(value).find('|') != std::string::npos) {
      engine::Log::Error("Invalid character in " + ValueText(value));
      continue;
    }
    body[key] = value;
  }
  RequestInfo request(DomainHelper::domainVesk + "/api/user/set", "POST");
  request.SetBodyRaw(body.dump());
  request.SetContentType("application/json");
  // One generic callable serves both the reply and the error callback, so finished runs whichever
  // of the two is called.
  auto done = [finished](auto&&...) {
    if (finished) finished();
  };
  c->Send<std::string>(std::move(request), [done](const std::optional<std::string>&) { done(); },
                       [done](int64_t, const std::string&) { done(); }, true);
}

void VeskUser::SetUserProperties(const std::map<std::string, engine::OrderedJson>& parameters) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  // While values wait, even an online call has to park; sending at once could let the older parked
  // values arrive later and overwrite newer ones.
  if (Online(*c) && !waiting_) {
    Send(parameters, nullptr);
    return;
  }
  // A later park adds to (and for the same key replaces) what already waits.
  for (const auto& [k, v] : parameters) queueParams[k] = v;
  // One routine is enough, as it sends whatever the map holds when it goes on: parking lang = en,
  // then lang = vi and scene = 2, sends one request with vi and 2.
  if (waiting_) return;
  waiting_ = true;
  engine::Ref<VeskClient> self = c;
  // The client is passed as a parameter and not captured: parameters are copied into the coroutine
  // frame, while captures would die with the temporary lambda object.
  c->StartRoutine([](engine::Ref<VeskClient> self) -> engine::Routine {
    for (;;) {
      // Looked up anew each frame, because the client can go away between frames.
      VeskClient* client = self.Get();
      if (!client) co_return;
      if (Online(*client)) break;
      co_await engine::NextFrame();
    }
    auto params = std::move(queueParams);
    // A moved-from map has no specified content, so it is emptied before new values can be parked.
    queueParams.clear();
    waiting_ = false;
    Send(params, nullptr);
  }(self));
}

void VeskUser::SetUserProperties(const std::vector<Property>& properties) {
  std::map<std::string, engine::OrderedJson> params;
  // A preset listed twice keeps its last value.
  for (const auto& p : properties) params[ToName(p.name)] = p.value;
  SetUserProperties(params);
}

void VeskUser::GetProperties(const std::vector<PropertyPreset>& fields, std::function<void(const std::string&)> onSuccess,
                             VeskErrorCallback errorCallBack) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  std::string list;
  // The presets name and lang give name,lang; an empty vector leaves the fields parameter empty.
  for (size_t i = 0; i < fields.size(); ++i) list += (i ? "," : "") + ToName(fields[i]);
  c->Send<std::string>(
      RequestInfo(DomainHelper::domainVesk + "/api/user/properties?fields=" + VeskUrl::Escape(list), "GET"),
      [onSuccess](const std::optional<std::string>& text) {
        if (onSuccess) onSuccess(text.value_or(""));
      },
      std::move(errorCallBack), true);
}

void VeskUser::GetProperties(std::function<void(const UserProperties&)> onSuccess, VeskErrorCallback errorCallBack) {
  GetProperties(
      std::vector<PropertyPreset>{},
      [onSuccess, errorCallBack](const std::string& text) {
        if (text.empty()) {
          if (errorCallBack) errorCallBack(200, "Not Found Data");
          return;
        }
        try {
          UserProperties p = UserProperties::FromJson(text);
          // onSuccess runs inside the try, so a std::exception it throws also reaches
          // errorCallBack.
          if (onSuccess) onSuccess(p);
        } catch (const std::exception& e) {
          if (errorCallBack) errorCallBack(200, e.what());
        }
      },
      errorCallBack);
}

void VeskUser::UpdateInstallChannel(const std::string& installChannel, const std::string& userClassify,
                                    VeskErrorCallback errorCallBack) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  std::string url = DomainHelper::domainVesk + "/api/user/update/install-channel?installChannel=" +
                    VeskUrl::Escape(installChannel) + "&userClassify=" + VeskUrl::Escape(userClassify);
  c->Send<std::string>(RequestInfo(url, "GET"), nullptr, std::move(errorCallBack), true);
}

// --- app services ---

void VeskApp::GetUpdate(const std::string& lang, std::function<void(const UpdateInfo&)> onSuccess,
                        std::function<void()> nothingUpdateCallBack, VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  const LoginInfo& info = c->GetLoginInfo();
  GetUpdateAppRequest body{info.appId, info.os, info.version, lang, VeskClient::GetVeskSDKVersion()};
  RequestInfo request(DomainHelper::domainVesk + "/api/app/getUpdate", "POST");
  c->GetRequestResolver().ResolveJson(request, body);
  // An empty body stops the call here, with no request and no callback.
  if (request.bodyRaw().empty()) return;
  c->Send<std::string>(
      std::move(request),
      [c, onSuccess, nothingUpdateCallBack, errorCallback](const std::optional<std::string>& text) {
        // An empty reply is read as no update, not as an error.
        if (!text || text->empty()) {
          if (nothingUpdateCallBack) nothingUpdateCallBack();
          return;
        }
        try {
          std::string error;
          auto info = engine::JsonUtility::FromJson<UpdateInfo>(*text, &error);
          if (!info) throw std::runtime_error(error);
          if (onSuccess) onSuccess(*info);
        } catch (const std::exception& e) {
          // The reply may come after the client is gone, so the captured pointer is used only when
          // it still is the current instance.
          if (VeskClient::GetInstance() == c && c->AllowLogRuntime()) c->LogException(e);
          if (errorCallback) errorCallback(200, e.what());
        }
      },
      errorCallback, false);
}

void VeskApp::SetSDKVersion(const SDKVersion& sdkVersion, std::function<void()> onSuccess,
                            VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  RequestInfo request(DomainHelper::domainVesk + "/api/app/setSDKVersion", "POST");
  c->GetRequestResolver().ResolveJson(request, sdkVersion);
  if (request.bodyRaw().empty()) return;
  c->Send<std::string>(
      std::move(request),
      [onSuccess, errorCallback](const std::optional<std::string>& reply) {
        // Success is exactly the text 1; any other reply goes to errorCallback with an empty
        // message.
        if (reply && *reply == "1") {
          try {
            if (onSuccess) onSuccess();
          } catch (const std::exception& e) {
            if (errorCallback) errorCallback(200, e.what());
          }
        } else if (errorCallback) {
          errorCallback(200, "");
        }
      },
      errorCallback, false);
}

void VeskTester::SendAppInfo(AppInfo appInfo) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  try {
    // appInfo is a copy, so this puts the login record's package name into the request and leaves
    // the caller's object as it was.
    appInfo.packageName = c->GetLoginInfo().pkName;
    RequestInfo request(DomainHelper::domainVesk + "/api/tester/check/appinfo", "POST");
    c->GetRequestResolver().ResolveJson(request, appInfo);
    if (request.bodyRaw().empty()) return;
    c->Send<std::string>(std::move(request), nullptr, nullptr, true);
  } catch (const std::exception& e) {
    c->LogError(std::string("Lỗi SendAppInfo: ") + e.what());
  }
}

// --- server time ---

void VeskTime::GetUTCTime(std::function<void(int64_t)> onSuccess, std::function<void(const std::string&)> onFail) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  c->Send<std::string>(
      RequestInfo(DomainHelper::domainVesk + "/api/time/utctime", "GET"),
      [onSuccess, onFail](const std::optional<std::string>& text) {
        if (!text) return;
        std::string t = *text;
        // For all-blank text the first erase removes everything; then npos + 1 wraps to 0 and the
        // second erase has nothing to do.
        t.erase(0, t.find_first_not_of(" \t\r\n"));
        t.erase(t.find_last_not_of(" \t\r\n") + 1);
        int64_t ticks = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), ticks);
        // from_chars stops at the first character it cannot use: 12a gives 12 with end at index 2
        // of 3, so the end test refuses it. Overflow comes back in ec.
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return;
        try {
          if (onSuccess) onSuccess(ticks);
        } catch (const std::exception& e) {
          if (onFail) onFail(e.what());
        }
      },
      [onFail](int64_t, const std::string& message) {
        if (onFail) onFail(message);
      },
      false);
}

// --- gift codes ---

void ValidatorGiftCode::RedeemGiftCode(const std::string& giftCode, std::function<void(const std::string&)> successCallback,
                                       std::function<void(const std::string&)> errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  // Checked before the request, since the code becomes the last part of the URL path.
  if (IsBlank(giftCode)) {
    engine::Log::Error("giftCode is null or empty!!");
    if (errorCallback) errorCallback("giftCode is blank!!");
    return;
  }
  c->Send<GiftCodeResult>(
      RequestInfo(DomainHelper::domainVesk + "/api/giftcode/sdk/check/" + VeskUrl::Escape(giftCode), "GET"),
      [successCallback, errorCallback](const std::optional<GiftCodeResult>& reply) {
        if (!reply) {
          if (errorCallback) errorCallback("Server error!");
          return;
        }
        // Both are needed: a success code with a blank gift goes to errorCallback with the reply's
        // message.
        if (reply->code == kSuccessCode && !IsBlank(reply->result.gift)) {
          if (successCallback) successCallback(reply->result.gift);
          return;
        }
        if (errorCallback) errorCallback(reply->result.message);
      },
      [errorCallback](int64_t, const std::string& message) {
        if (errorCallback) errorCallback(message);
      },
      true);
}
