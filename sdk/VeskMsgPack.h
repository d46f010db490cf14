/*
 * Turns the login, mail and event records into MessagePack bytes and back. Pack runs a value
 * through the pack adaptors into one string; Unpack bounds the parse by the body's length, then
 * runs the convert adaptors on the parsed tree. Field names do not travel, so the order in a
 * record's pack and the indices in its convert must change together. The readers take arrays of
 * other lengths: a missing position keeps the value the record already had, and an extra one is
 * ignored.
 */
#pragma once
// MessagePack layouts of the SDK's records: each record is one positional array.
#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>

#include "sdk/VeskRecords.h"

namespace vesk_msgpack {

// Reads a string position; nil reads as the empty text.
inline void ReadString(const msgpack::object& o, std::string& out) {
  // as<std::string>() throws type_error on nil, so nil has to be caught first.
  if (o.type == msgpack::type::NIL) {
    out.clear();
    return;
  }
  out = o.as<std::string>();
}

}  // namespace vesk_msgpack

namespace msgpack {
MSGPACK_API_VERSION_NAMESPACE(MSGPACK_DEFAULT_API_NS) {
  namespace adaptor {

  template <>
  struct pack<LoginInfo> {
    template <class Stream>
    packer<Stream>& operator()(packer<Stream>& o, const LoginInfo& v) const {
      // The count must equal the number of values packed after it (6 + 4 + 4 + 3 = 17); otherwise
      // the bytes that follow are read at the wrong places.
      o.pack_array(17);
      o.pack(v.appId).pack(v.deviceId).pack(v.version).pack(v.os).pack(v.pkName).pack(v.sdkVersion);
      o.pack(v.deviceName).pack(v.deviceModel).pack(v.deviceType).pack(v.operatingSystemFamily);
      o.pack(v.processorType).pack(v.processorCount).pack(v.systemMemorySize).pack(v.userClassify);
      o.pack(v.loginDate).pack(v.countryCode).pack(v.installChannel);
      return o;
    }
  };

  template <>
  struct convert<LoginInfo> {
    const msgpack::object& operator()(const msgpack::object& o, LoginInfo& v) const {
      // Nothing is written to v before this check, but a wrong type at a later position throws
      // with the earlier fields already set.
      if (o.type != msgpack::type::ARRAY) throw msgpack::type_error();
      const auto& a = o.via.array;
      using vesk_msgpack::ReadString;
      for (uint32_t i = 0; i < a.size; ++i) {
        const auto& e = a.ptr[i];
        switch (i) {
          case 0: ReadString(e, v.appId); break;
          case 1: ReadString(e, v.deviceId); break;
          case 2: ReadString(e, v.version); break;
          // Number positions have no nil handling: nil, text or a value outside int32_t throws
          // type_error and ends the whole read.
          case 3: v.os = e.as<int32_t>(); break;
          case 4: ReadString(e, v.pkName); break;
          case 5: ReadString(e, v.sdkVersion); break;
          case 6: ReadString(e, v.deviceName); break;
          case 7: ReadString(e, v.deviceModel); break;
          case 8: ReadString(e, v.deviceType); break;
          case 9: ReadString(e, v.operatingSystemFamily); break;
          case 10: ReadString(e, v.processorType); break;
          case 11: v.processorCount = e.as<int32_t>(); break;
          case 12: v.systemMemorySize = e.as<int32_t>(); break;
          case 13: ReadString(e, v.userClassify); break;
          case 14: v.loginDate = e.as<int64_t>(); break;
          case 15: ReadString(e, v.countryCode); break;
          case 16: ReadString(e, v.installChannel); break;
          default: break;
        }
      }
      return o;
    }
  };

  template <>
  struct pack<LoginResponse> {
    template <class Stream>
    packer<Stream>& operator()(packer<Stream>& o, const LoginResponse& v) const {
      o.pack_array(10);
      o.pack(v.accessToken).pack(v.utcTime).pack(v.userId).pack(v.logBatchSize).pack(v.delayTimeSendScore);
      o.pack(v.delaySendTimePlay).pack(v.isTest).pack(v.isNew).pack(v.allowTracking).pack(v.createdAt);
      return o;
    }
  };

  template <>
  struct convert<LoginResponse> {
    const msgpack::object& operator()(const msgpack::object& o, LoginResponse& v) const {
      if (o.type != msgpack::type::ARRAY) throw msgpack::type_error();
      const auto& a = o.via.array;
      using vesk_msgpack::ReadString;
      for (uint32_t i = 0; i < a.size; ++i) {
        const auto& e = a.ptr[i];
        switch (i) {
          case 0: ReadString(e, v.accessToken); break;
          case 1: v.utcTime = e.as<int64_t>(); break;
          case 2: ReadString(e, v.userId); break;
          // Positions 3 to 5 overwrite the tunables the constructor took from Constants. A reply
          // of only [token, time, id] ends the loop at i = 3, so those defaults stay.
          case 3: v.logBatchSize = e.as<int32_t>(); break;
          case 4: v.delayTimeSendScore = e.as<int32_t>(); break;
          case 5: v.delaySendTimePlay = e.as<int32_t>(); break;
          // Only a MessagePack boolean is accepted; the integers 0 and 1 throw type_error.
          case 6: v.isTest = e.as<bool>(); break;
          case 7: v.isNew = e.as<bool>(); break;
          case 8: v.allowTracking = e.as<bool>(); break;
          case 9: v.createdAt = e.as<int64_t>(); break;
          default: break;
        }
      }
      return o;
    }
  };

  template <>
  struct pack<MailBoxItem> {
    template <class Stream>
    packer<Stream>& operator()(packer<Stream>& o, const MailBoxItem& v) const {
      // read, used and metaData stay out of the seven positions, being local state.
      o.pack_array(7);
      o.pack(v.id).pack(v.title).pack(v.body).pack(static_cast<int32_t>(v.type)).pack(v.reward).pack(v.link);
      o.pack(v.createdAt);
      return o;
    }
  };

  template <>
  struct convert<MailBoxItem> {
    const msgpack::object& operator()(const msgpack::object& o, MailBoxItem& v) const {
      if (o.type != msgpack::type::ARRAY) throw msgpack::type_error();
      const auto& a = o.via.array;
      using vesk_msgpack::ReadString;
      for (uint32_t i = 0; i < a.size; ++i) {
        const auto& e = a.ptr[i];
        switch (i) {
          case 0: ReadString(e, v.id); break;
          case 1: ReadString(e, v.title); break;
          case 2: ReadString(e, v.body); break;
          // The number is cast back without a range check, so 2 gives Reward and 9 gives a value
          // with no named constant.
          case 3: v.type = static_cast<MailContentType>(e.as<int32_t>()); break;
          case 4: ReadString(e, v.reward); break;
          case 5: ReadString(e, v.link); break;
          case 6: v.createdAt = e.as<int64_t>(); break;
          default: break;
        }
      }
      return o;
    }
  };

  template <>
  struct pack<Parameter> {
    template <class Stream>
    packer<Stream>& operator()(packer<Stream>& o, const Parameter& v) const {
      // Parameter("a", "b") becomes the five bytes 92 a1 61 a1 62: an array of two, then each
      // one-character text behind its length.
      o.pack_array(2);
      o.pack(v.name).pack(v.value);
      return o;
    }
  };

  template <>
  struct convert<Parameter> {
    const msgpack::object& operator()(const msgpack::object& o, Parameter& v) const {
      if (o.type != msgpack::type::ARRAY) throw msgpack::type_error();
      const auto& a = o.via.array;
      if (a.size > 0) vesk_msgpack::ReadString(a.ptr[0], v.name);
      if (a.size > 1) vesk_msgpack::ReadString(a.ptr[1], v.value);
      return o;
    }
  };

  template <>
  struct pack<EventItem> {
    template <class Stream>
    packer<Stream>& operator()(packer<Stream>& o, const EventItem& v) const {
      o.pack_array(2);
      o.pack(v.eventName).pack(v.parameters);
      return o;
    }
  };

  // The adaptor for Parameter has to stay above this one, because converting the parameter list
  // here uses it.
  template <>
  struct convert<EventItem> {
    const msgpack::object& operator()(const msgpack::object& o, EventItem& v) const {
      if (o.type != msgpack::type::ARRAY) throw msgpack::type_error();
      const auto& a = o.via.array;
      if (a.size > 0) vesk_msgpack::ReadString(a.ptr[0], v.eventName);
      if (a.size > 1) {
        // Clearing first makes nil read as an empty list. ["win", [["level", "3"]]] gives
        // eventName win and one parameter, level = 3.
        v.parameters.clear();
        if (a.ptr[1].type != msgpack::type::NIL) a.ptr[1].convert(v.parameters);
      }
      return o;
    }
  };

  }  // namespace adaptor
}
}  // namespace msgpack

namespace vesk_msgpack {

template <class T>
std::string Pack(const T& value) {
  msgpack::sbuffer buf;
  msgpack::pack(buf, value);
  return std::string(buf.data(), buf.size());
}

// No record of the API nests deeper than a batch of events (list, event, parameters, parameter).
inline constexpr std::size_t kMaxDepth = 8;

// Limits no honest body of `size` bytes can exceed: every element takes at least a byte, every
// map entry two, and a string or blob is no longer than the body. A header that claims more is
// refused before anything is allocated for it.
inline msgpack::unpack_limit LimitsFor(std::size_t size) {
  // For a body of 10 bytes this allows 10 array elements, 5 map entries and texts of 10 bytes, so
  // a header claiming a million elements makes unpack throw.
  return msgpack::unpack_limit(size, size / 2, size, size, size, kMaxDepth);
}

// Reads one value; nil gives no record. Throws on bytes that are not the layout.
template <class T>
std::optional<T> Unpack(const std::string& bytes) {
  // An empty buffer is an error, while the single byte c0 (nil) is a valid reply that gives
  // nullopt.
  if (bytes.empty()) throw std::runtime_error("empty MessagePack buffer");
  // oh owns the memory the parsed tree lives in, so it must outlive o and the conversion below.
  msgpack::object_handle oh =
      msgpack::unpack(bytes.data(), bytes.size(), nullptr, nullptr, LimitsFor(bytes.size()));
  const msgpack::object& o = oh.get();
  if (o.type == msgpack::type::NIL) return std::nullopt;
  T v{};
  o.convert(v);
  return v;
}

}  // namespace vesk_msgpack
