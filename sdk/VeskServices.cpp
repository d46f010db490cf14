#include "sdk/VeskServices.h"

#include <cctype>

#include "engine/Log.h"
#include "sdk/DomainHelper.h"
#include "sdk/VeskClient.h"

std::string VeskUrl::Escape(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

void VeskUser::UpdateInstallChannel(const std::string& installChannel, const std::string& userClassify,
                                    VeskErrorCallback errorCallBack) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  std::string url = DomainHelper::domainVesk + "/api/user/update/install-channel?installChannel=" +
                    VeskUrl::Escape(installChannel) + "&userClassify=" + VeskUrl::Escape(userClassify);
  c->Send<std::string>(RequestInfo(url, "GET"), nullptr, std::move(errorCallBack), true);
}

void VeskApp::SetSDKVersion(const SDKVersion& sdkVersion, std::function<void()> onSuccess,
                            VeskErrorCallback errorCallback) {
  auto* c = VeskClient::GetInstance();
  if (!c) return;
  RequestInfo request(DomainHelper::domainVesk + "/api/app/setSDKVersion", "POST");
  c->GetRequestResolver().ResolveJson(request, sdkVersion);
  c->Send<std::string>(
      std::move(request),
      [onSuccess, errorCallback](const std::optional<std::string>& reply) {
        if (reply && *reply == "1") {
          if (onSuccess) onSuccess();
        } else if (errorCallback) {
          errorCallback(200, "");
        }
      },
      errorCallback, false);
}

void VeskTester::SendAppInfo() {
  if (auto* c = VeskClient::GetInstance(); c && c->AllowLogRuntime())
    c->Log("VeskTester.SendAppInfo: tester report not sent (app information is not collected yet)");
}
