#pragma once
#include "sdk/VeskClient.h"

// The concrete central component, on the persistent object "VeskObject".
class VeskCore : public VeskClient {
 public:
  VeskRequestResolver requestResolver;
  VeskResponseResolver responseResolverHost;
  bool isDecoy = false;
  static inline bool serializerRegistered = false;

  // Before the first scene: registers the MessagePack layouts (once per process).
  static void Initialize();
  // The live core; without one, a stand-by core on "Vesk Decoy" (with an error log).
  static VeskCore* Instance();
  static VeskCore* LiveInstance() { return instance_.Get(); }

  IVeskRequestResolver& GetRequestResolver() override { return requestResolver; }
  IVeskResponseResolver& GetResponseResolver() override { return responseResolverHost; }

 protected:
  LoginInfo MakeLoginInfo(const std::string& appId) override { return LoginInfo(appId, 1); }
  void Awake() override;

 private:
  static inline engine::Ref<VeskCore> instance_;
};
