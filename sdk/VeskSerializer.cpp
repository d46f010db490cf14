/*
 * Connects the MessagePack codec to login replies and to event and login request bodies, and sends
 * decoding errors to the current client's log, or to the engine log when there is no client.
 */
#include "sdk/VeskSerializer.h"

#include "engine/Log.h"
#include "sdk/VeskClient.h"
#include "sdk/VeskMsgPack.h"

// An empty buffer throws here, while a nil body gives nullopt.
template <>
std::optional<LoginResponse> MessagePackFormatter<LoginResponse>::Deserialize(const std::string& buffer) {
  return vesk_msgpack::Unpack<LoginResponse>(buffer);
}

void VeskRequestResolver::Resolve(RequestInfo& requestInfo, const std::vector<EventItem>& events) {
  requestInfo.SetBodyRaw(vesk_msgpack::Pack(events));
  requestInfo.SetMessagePackContentType();
}

void VeskRequestResolver::Resolve(RequestInfo& requestInfo, const LoginInfo& loginInfo) {
  requestInfo.SetBodyRaw(vesk_msgpack::Pack(loginInfo));
  requestInfo.SetMessagePackContentType();
}

void VeskSerializerLogError(const std::string& message) {
  if (auto* c = VeskClient::GetInstance()) c->LogError(message);
  else engine::Log::Error(message);
}
