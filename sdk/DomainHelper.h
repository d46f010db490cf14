#pragma once
#include <string>

#include "engine/JsonUtility.h"
#include "sdk/VeskTypes.h"

// Hosts per role from a configuration reply.
struct DomainConfig {
  std::string game, veskProd, veskDev, sso, ads, veskAnalytic, veskSessionTime;
  PV_FIELDS(game, veskProd, veskDev, sso, ads, veskAnalytic, veskSessionTime)
};

// The backend hosts by role: a base table (built-in, replaceable by the server configuration)
// and the active table every URL is built from. Hosts are HTTPS origins without a trailing
// slash; plain http is taken only for a loopback host (local test backends).
class DomainHelper {
 public:
  static inline std::string _domainSSO, _domainVeskProd, _domainVeskDev, _domainGame, _domainAds,
      _domainAnalytic, _domainSessionTime, domainVeskConfig;
  static inline std::string domainVesk, domainSSO, domainGame, domainAds, domainAnalytic, domainSessionTime;

  // Built-in hosts from the implementer settings ("vesk_host_*" in data/settings.json), then the
  // active table on Production. Runs on first use; tests call it again to start clean.
  static void LoadBuiltIn();
  static void EnsureLoaded();

  static void SetDomain(Environment environment);
  static void SetDomain(const DomainConfig& domains);
  static std::string FormatUrl(const std::string& domain, const std::string& api) { return domain + api; }
  static std::string GetLoginUrl();
  static std::string GetLogEventUrl();
  static std::string GetConfigUrl();

  // An HTTPS origin (or http on 127.0.0.1 / localhost / [::1]) with no path and no trailing slash.
  static bool IsAcceptedHost(const std::string& host);
  // A full URL whose origin is an accepted host, followed by nothing or by a path or query.
  static bool IsAcceptedUrl(const std::string& url);

 private:
  static inline bool loaded_ = false;
};
