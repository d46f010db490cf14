/*
 * Decodes reply bodies into typed results and fills request bodies. A reply goes from
 * VeskSerializer::Deserialize to ResponseResolver::Read, which picks a formatter by the result
 * type at compile time; two of the formatters come from a host object that can be replaced.
 * Formatters report unreadable bodies by throwing, and VeskSerializer turns that into a logged
 * message and an empty result.
 */
#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/JsonUtility.h"
#include "sdk/RequestInfo.h"
#include "sdk/VeskRecords.h"

// Reads a reply body into T.
template <class T>
class IResponseFormatter {
 public:
  virtual ~IResponseFormatter() = default;
  // Throws on a body it cannot read; an empty result is "none".
  virtual std::optional<T> Deserialize(const std::string& buffer) = 0;
};

class StringFormatter : public IResponseFormatter<std::string> {
 public:
  // Even an empty body is a result here, never nullopt.
  std::optional<std::string> Deserialize(const std::string& buffer) override { return buffer; }
};

template <class T>
class JsonFormatter : public IResponseFormatter<T> {
 public:
  std::optional<T> Deserialize(const std::string& buffer) override {
    if (buffer.empty()) return std::nullopt;
    std::string error;
    auto v = engine::JsonUtility::FromJson<T>(buffer, &error);
    // FromJson reports failure through an empty result and the error text; throwing here makes
    // JSON fail the same way as the other formatters.
    if (!v) throw std::runtime_error(error);
    return v;
  }
};

// Deserialize has no general body: each T decoded this way needs its own specialisation, as
// LoginResponse has in VeskSerializer.cpp.
template <class T>
class MessagePackFormatter : public IResponseFormatter<T> {
 public:
  std::optional<T> Deserialize(const std::string& buffer) override;
};

// `{ "Items": [...] }` wrapping of JSON arrays.
struct JsonHelper {
  template <class T>
  struct Wrapper {
    std::vector<T> Items;
    PV_FIELDS(Items)
  };
  // Throws on a text that is not a JSON array.
  template <class T>
  static std::vector<T> ArrayFromJson(const std::string& json) {
    std::string error;
    // [1] becomes { "Items": [1]}, a record whose one field is the list.
    auto w = engine::JsonUtility::FromJson<Wrapper<T>>("{ \"Items\": " + json + "}", &error);
    if (!w) throw std::runtime_error(error);
    return w->Items;
  }
  template <class T>
  static std::string ArrayToJsonString(const std::vector<T>& array) {
    return engine::JsonUtility::ToJson(Wrapper<T>{array});
  }
};

class MailBoxItemFormatter : public IResponseFormatter<std::vector<MailBoxItem>> {
 public:
  std::optional<std::vector<MailBoxItem>> Deserialize(const std::string& buffer) override {
    // An empty body means an empty mail box, so the caller gets a present, empty list and not
    // nullopt.
    if (buffer.empty()) return std::vector<MailBoxItem>{};
    return JsonHelper::ArrayFromJson<MailBoxItem>(buffer);
  }
};

// The host's formatters of the MessagePack replies.
class IVeskResponseResolver {
 public:
  virtual ~IVeskResponseResolver() = default;
  virtual IResponseFormatter<LoginResponse>& GetLoginResponseFormatter() = 0;
  virtual IResponseFormatter<std::vector<MailBoxItem>>& GetMailBoxResponseFormatter() = 0;
};

// The login reply is read as MessagePack but the mail box as JSON. The getters hand out references
// to members, which are valid only as long as this object.
class VeskResponseResolver : public IVeskResponseResolver {
 public:
  IResponseFormatter<LoginResponse>& GetLoginResponseFormatter() override { return login_; }
  IResponseFormatter<std::vector<MailBoxItem>>& GetMailBoxResponseFormatter() override { return mail_; }

 private:
  MessagePackFormatter<LoginResponse> login_;
  MailBoxItemFormatter mail_;
};

// The component's decoder table: text, the login reply, the mail box, otherwise JSON.
class ResponseResolver {
 public:
  // host is kept as a plain pointer and not owned: it must outlive this object, and must not be
  // null when a login reply or the mail box is read.
  explicit ResponseResolver(IVeskResponseResolver* host) : host_(host) {}
  template <class T>
  std::optional<T> Read(const std::string& buffer) {
    if constexpr (std::is_same_v<T, std::string>) {
      return StringFormatter().Deserialize(buffer);
    } else if constexpr (std::is_same_v<T, LoginResponse>) {
      return host_->GetLoginResponseFormatter().Deserialize(buffer);
    } else if constexpr (std::is_same_v<T, std::vector<MailBoxItem>>) {
      return host_->GetMailBoxResponseFormatter().Deserialize(buffer);
    } else {
      return JsonFormatter<T>().Deserialize(buffer);
    }
  }

 private:
  IVeskResponseResolver* host_;
};

// Request bodies by input type.
class IVeskRequestResolver {
 public:
  virtual ~IVeskRequestResolver() = default;
  virtual void Resolve(RequestInfo& requestInfo, const std::vector<EventItem>& events) = 0;
  virtual void Resolve(RequestInfo& requestInfo, const LoginInfo& loginInfo) = 0;
  // A record's JSON text as UTF-8; the content type stays as it is.
  template <class T>
  void ResolveJson(RequestInfo& requestInfo, const T& record) {
    requestInfo.SetBodyRaw(engine::JsonUtility::ToJson(record));
  }
};

class VeskRequestResolver : public IVeskRequestResolver {
 public:
  void Resolve(RequestInfo& requestInfo, const std::vector<EventItem>& events) override;
  void Resolve(RequestInfo& requestInfo, const LoginInfo& loginInfo) override;
};

template <class T>
std::string VeskTypeName() {
  // A vector has no TypeName, so the mail box list needs its own branch before the typeid
  // fallback, whose text depends on the compiler.
  if constexpr (std::is_same_v<T, std::string>) return "System.String";
  else if constexpr (requires { T::TypeName; }) return T::TypeName;
  else if constexpr (std::is_same_v<T, std::vector<MailBoxItem>>) return "MailBoxItem[]";
  else return typeid(T).name();
}

void VeskSerializerLogError(const std::string& message);

struct VeskSerializer {
  // Decodes through the table; any error is logged and gives none.
  template <class T>
  static std::optional<T> Deserialize(const std::string& buffer, ResponseResolver& resolver) {
    // The MessagePack errors also derive from std::exception, so they end here too. nullopt then
    // means either a failure or a body that held nothing; only the log tells them apart.
    try {
      return resolver.Read<T>(buffer);
    } catch (const std::exception& e) {
      VeskSerializerLogError("Failed to VeskSerializer Deserialize " + VeskTypeName<T>() + " error: $" + e.what());
      return std::nullopt;
    }
  }
};
