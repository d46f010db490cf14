#pragma once
#include <iterator>
#include <string>

#include "sdk/DomainHelper.h"
#include "sdk/VeskClient.h"

// Puts the process-wide backend hosts (the host tables and the country lookup's address) back as
// they were when it was made, so a test that points them at a loopback leaves no trace for the
// tests after it in the same process.
class HostsGuard {
 public:
  HostsGuard()
      : geo_(VeskClient::geoLookupUrl),
        saved_{DomainHelper::_domainSSO,     DomainHelper::_domainVeskProd,    DomainHelper::_domainVeskDev,
               DomainHelper::_domainGame,    DomainHelper::_domainAds,         DomainHelper::_domainAnalytic,
               DomainHelper::_domainSessionTime, DomainHelper::domainVeskConfig, DomainHelper::domainVesk,
               DomainHelper::domainSSO,      DomainHelper::domainGame,         DomainHelper::domainAds,
               DomainHelper::domainAnalytic, DomainHelper::domainSessionTime} {}
  HostsGuard(const HostsGuard&) = delete;
  HostsGuard& operator=(const HostsGuard&) = delete;
  ~HostsGuard() {
    VeskClient::geoLookupUrl = geo_;
    if (saved_[8].empty()) {
      // Not loaded yet when made: the built-in table, as a first use would load it.
      DomainHelper::LoadBuiltIn();
      return;
    }
    std::string* fields[] = {&DomainHelper::_domainSSO,      &DomainHelper::_domainVeskProd,
                             &DomainHelper::_domainVeskDev,  &DomainHelper::_domainGame,
                             &DomainHelper::_domainAds,      &DomainHelper::_domainAnalytic,
                             &DomainHelper::_domainSessionTime, &DomainHelper::domainVeskConfig,
                             &DomainHelper::domainVesk,      &DomainHelper::domainSSO,
                             &DomainHelper::domainGame,      &DomainHelper::domainAds,
                             &DomainHelper::domainAnalytic,  &DomainHelper::domainSessionTime};
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = saved_[i];
  }

 private:
  std::string geo_;
  std::string saved_[14];
};
