/*
 * Holds the service hosts and builds request URLs from them. Built-in hosts are loaded on first
 * use and may be replaced by settings or a DomainConfig, each value passing IsAcceptedHost first.
 * SetDomain(Environment) copies the stored hosts into the active ones, which the login and event
 * URLs read.
 */
#include "sdk/DomainHelper.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "sdk/VeskClient.h"

namespace {

// Takes `value` into `field` when it is an accepted host; otherwise keeps the old host.
void TakeHost(std::string& field, const std::string& value, const char* role) {
  if (DomainHelper::IsAcceptedHost(value)) {
    field = value;
    return;
  }
  // The warning names the role but not the refused value.
  engine::Log::Warning(std::string("Vesk host refused for role ") + role + ": not an HTTPS origin");
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

}  // namespace

bool DomainHelper::IsAcceptedHost(const std::string& host) {
  std::string rest;
  bool loopbackOnly = false;
  if (StartsWith(host, "https://")) {
    rest = host.substr(8);
  } else if (StartsWith(host, "http://")) {
    rest = host.substr(7);
    loopbackOnly = true;
  } else {
    return false;
  }
  // URLs are made by appending a path such as "/api/config", so even a trailing slash is refused.
  if (rest.empty() || rest.find_first_of("/?#@ \\") != std::string::npos) return false;
  if (loopbackOnly) {
    std::string name = rest;
    // Checked before the port is cut off, because this address contains colons itself. After the
    // bracket only the end or a port may follow.
    if (StartsWith(name, "[::1]")) return name.size() == 5 || name[5] == ':';
    auto colon = name.find(':');
    if (colon != std::string::npos) name = name.substr(0, colon);
    return name == "127.0.0.1" || name == "localhost";
  }
  return true;
}

bool DomainHelper::IsAcceptedUrl(const std::string& url) {
  auto scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  auto end = url.find_first_of("/?#", scheme + 3);
  if (end != std::string::npos && url[end] == '#') return false;
  if (!IsAcceptedHost(url.substr(0, end))) return false;
  return end == std::string::npos || url.find_first_of(" \\") == std::string::npos;
}

void DomainHelper::LoadBuiltIn() {
  // Set before anything else, because SetDomain below calls EnsureLoaded and would otherwise come
  // back here without end.
  loaded_ = true;
  struct Row {
    std::string* field;
    const char* key;
    const char* fallback;
  };
  const Row rows[] = {
      {&_domainSSO, "vesk_host_sso", "https://sso.vesk.invalid"},
      {&_domainVeskProd, "vesk_host_prod", "https://api.vesk.invalid"},
      {&_domainVeskDev, "vesk_host_dev", "https://dev.vesk.invalid"},
      {&_domainGame, "vesk_host_game", "https://game.vesk.invalid"},
      {&_domainAds, "vesk_host_ads", "https://ads.vesk.invalid"},
      {&_domainAnalytic, "vesk_host_analytic", "https://analytic.vesk.invalid"},
      {&_domainSessionTime, "vesk_host_sessiontime", "https://sessiontime.vesk.invalid"},
      {&domainVeskConfig, "vesk_host_config", "https://config.vesk.invalid"},
  };
  // Settings are read only when a world exists. An empty or refused setting leaves the fallback in
  // place.
  bool haveWorld = engine::World::HasCurrent();
  for (const auto& r : rows) {
    *r.field = r.fallback;
    if (haveWorld) {
      std::string v = engine::Settings::GetString(r.key);
      if (!v.empty()) TakeHost(*r.field, v, r.key);
    }
  }
  SetDomain(Environment::Production);
}

void DomainHelper::EnsureLoaded() {
  if (!loaded_) LoadBuiltIn();
}

void DomainHelper::SetDomain(Environment environment) {
  EnsureLoaded();
  switch (environment) {
    case Environment::Production:
      domainGame = _domainGame;
      domainVesk = _domainVeskProd;
      domainSSO = _domainSSO;
      domainAds = _domainAds;
      domainAnalytic = _domainAnalytic;
      domainSessionTime = _domainSessionTime;
      break;
    case Environment::Development:
      // One development host serves all six roles; the config host is not switched by the
      // environment.
      domainGame = domainVesk = domainSSO = domainAds = domainAnalytic = domainSessionTime = _domainVeskDev;
      break;
  }
}

void DomainHelper::SetDomain(const DomainConfig& d) {
  // Loading first keeps the built-in values from later overwriting these. Only the stored hosts
  // change here; the active ones follow at the next SetDomain(Environment).
  EnsureLoaded();
  TakeHost(_domainGame, d.game, "game");
  TakeHost(_domainVeskProd, d.veskProd, "veskProd");
  TakeHost(_domainVeskDev, d.veskDev, "veskDev");
  TakeHost(_domainSSO, d.sso, "sso");
  TakeHost(_domainAds, d.ads, "ads");
  TakeHost(_domainAnalytic, d.veskAnalytic, "veskAnalytic");
  TakeHost(_domainSessionTime, d.veskSessionTime, "veskSessionTime");
}

namespace {
bool MessagePackPaths() {
  // Without a client this is false, so the URLs take their second form.
  auto* c = VeskClient::GetInstance();
  return c && c->GetRequestContentType() == RequestContentType::MessagePack;
}
}  // namespace

std::string DomainHelper::GetLoginUrl() {
  EnsureLoaded();
  return domainSSO + (MessagePackPaths() ? "/api/auth/sdk/login" : "/api/auth/login");
}

std::string DomainHelper::GetLogEventUrl() {
  EnsureLoaded();
  return domainAnalytic + (MessagePackPaths() ? "/api/analytic/log/event/batch" : "/api/analytic/log/eventbatch");
}

std::string DomainHelper::GetConfigUrl() {
  EnsureLoaded();
  return domainVeskConfig + "/api/config";
}
