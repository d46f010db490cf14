/*
 * Pins down the wire formats and what each kind of bad body turns into. Records travel as
 * MessagePack arrays whose fields are found by position, so moving a field changes the meaning of
 * every message; errors and mail use JSON. Tests pack a record or build bytes by hand, then read
 * them with Unpack or through Deserialize, which chooses the format by result type and logs when
 * decoding fails. Nothing is sent; the fixture serves for its log capture and for resetting the
 * tunables.
 */
#include "tests/sdk/SdkFixture.h"

namespace {

// A MessagePack array of `n` elements whose first ten follow the login-reply layout.
std::string LoginReplyArray(int n) {
  // Written element by element, since packing a LoginResponse could only give ten elements. The
  // numbers all differ, so a field read from the wrong place shows up.
  msgpack::sbuffer buf;
  msgpack::packer<msgpack::sbuffer> pk(buf);
  pk.pack_array(n);
  for (int i = 0; i < n; ++i) {
    switch (i) {
      case 0: pk.pack(std::string("tok")); break;
      case 1: pk.pack(int64_t(5)); break;
      case 2: pk.pack(std::string("u")); break;
      case 3: pk.pack(30); break;
      case 4: pk.pack(40); break;
      case 5: pk.pack(50); break;
      case 6:
      case 7:
      case 8: pk.pack(true); break;
      case 9: pk.pack(int64_t(9)); break;
      // Positions past the tenth get text, to stand for fields this client does not know.
      default: pk.pack(std::string("extra")); break;
    }
  }
  return std::string(buf.data(), buf.size());
}

}  // namespace

TEST_F(SdkTest, LoginResponseRoundTripsAsAnArrayOfTen) {
  LoginResponse r;
  r.accessToken = "abc";
  r.utcTime = 638000000000000000LL;
  r.userId = "u-7";
  r.logBatchSize = 25;
  r.delayTimeSendScore = 3;
  r.delaySendTimePlay = 60;
  // The flag between the two true ones, isNew, stays false, so reading the flags one place off
  // would fail.
  r.isTest = true;
  r.allowTracking = true;
  r.createdAt = 637000000000000000LL;
  std::string bytes = vesk_msgpack::Pack(r);
  ASSERT_FALSE(bytes.empty());
  // A short array header is 0x90 plus the count, so ten elements give 0x9a.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x9a) << "fixarray of 10";
  auto back = vesk_msgpack::Unpack<LoginResponse>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->accessToken, "abc");
  EXPECT_EQ(back->utcTime, r.utcTime);
  EXPECT_EQ(back->userId, "u-7");
  EXPECT_EQ(back->logBatchSize, 25);
  EXPECT_EQ(back->delayTimeSendScore, 3);
  EXPECT_EQ(back->delaySendTimePlay, 60);
  EXPECT_TRUE(back->isTest);
  EXPECT_FALSE(back->isNew);
  EXPECT_TRUE(back->allowTracking);
  EXPECT_EQ(back->createdAt, r.createdAt);
}

TEST_F(SdkTest, ShortAndLongLoginRepliesReadByPosition) {
  // Fields missing from a short reply take the current tunables, so these are set to values that
  // cannot be mistaken for zero or for one another.
  Constants::SetLogBatchSize(11);
  Constants::SetDelayTimeSendScore(22);
  Constants::SetDelaySendTimePlay(33);
  // Three elements end after the user id: the sizes and delays fall back, the flags read false and
  // the creation time is 0.
  auto shortReply = vesk_msgpack::Unpack<LoginResponse>(LoginReplyArray(3));
  ASSERT_TRUE(shortReply);
  EXPECT_EQ(shortReply->accessToken, "tok");
  EXPECT_EQ(shortReply->userId, "u");
  EXPECT_EQ(shortReply->logBatchSize, 11);
  EXPECT_EQ(shortReply->delayTimeSendScore, 22);
  EXPECT_EQ(shortReply->delaySendTimePlay, 33);
  EXPECT_FALSE(shortReply->isTest || shortReply->isNew || shortReply->allowTracking);
  EXPECT_EQ(shortReply->createdAt, 0);

  // Twelve elements: the ten known ones are read as usual, so the batch size is 30 from the reply
  // and not 11, and the last two are ignored.
  auto longReply = vesk_msgpack::Unpack<LoginResponse>(LoginReplyArray(12));
  ASSERT_TRUE(longReply);
  EXPECT_EQ(longReply->logBatchSize, 30);
  EXPECT_EQ(longReply->createdAt, 9);
  EXPECT_TRUE(longReply->allowTracking);
}

TEST_F(SdkTest, NilLoginReplyIsNoRecord) {
  msgpack::sbuffer buf;
  // Nil is valid MessagePack, but it must read as no record and not as a record of defaults.
  msgpack::pack(buf, msgpack::type::nil_t());
  EXPECT_FALSE(vesk_msgpack::Unpack<LoginResponse>(std::string(buf.data(), buf.size())).has_value());
}

TEST_F(SdkTest, LoginInfoIsAnArrayOfSeventeenInFieldOrder) {
  LoginInfo info;
  info.appId = "app";
  info.deviceId = "dev";
  info.os = 1;
  info.loginDate = 5;
  info.installChannel = "store";
  std::string bytes = vesk_msgpack::Pack(info);
  // The one-byte array header stops at 15 elements, so 17 need the 0xdc form with a two-byte
  // count.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xdc) << "array16 header";
  auto oh = msgpack::unpack(bytes.data(), bytes.size());
  // This refers to memory owned by the unpacked handle, which has to stay alive while the elements
  // are read.
  const auto& a = oh.get().via.array;
  ASSERT_EQ(a.size, 17u);
  EXPECT_EQ(a.ptr[0].as<std::string>(), "app");
  EXPECT_EQ(a.ptr[1].as<std::string>(), "dev");
  EXPECT_EQ(a.ptr[3].as<int>(), 1);
  // The version at index 5 was not set above, so the record fills it in itself. Indexes 14 and 16
  // fix the places of the login date and the install channel, the last field.
  EXPECT_EQ(a.ptr[5].as<std::string>(), "1.2.3.2");
  EXPECT_EQ(a.ptr[14].as<int64_t>(), 5);
  EXPECT_EQ(a.ptr[16].as<std::string>(), "store");
  auto back = vesk_msgpack::Unpack<LoginInfo>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->installChannel, "store");
}

TEST_F(SdkTest, EventBatchIsArraysOfTwo) {
  // An event is its name followed by a list of pairs of name and value. The cast makes the null a
  // text pointer, so that the constructor for text is the one chosen.
  std::vector<EventItem> batch{EventItem("a", {Parameter("k", "v"), Parameter("n", static_cast<const char*>(nullptr))}),
                               EventItem("b")};
  std::string bytes = vesk_msgpack::Pack(batch);
  auto oh = msgpack::unpack(bytes.data(), bytes.size());
  const auto& a = oh.get().via.array;
  ASSERT_EQ(a.size, 2u);
  ASSERT_EQ(a.ptr[0].via.array.size, 2u);
  EXPECT_EQ(a.ptr[0].via.array.ptr[0].as<std::string>(), "a");
  const auto& params = a.ptr[0].via.array.ptr[1].via.array;
  ASSERT_EQ(params.size, 2u);
  EXPECT_EQ(params.ptr[1].via.array.ptr[1].type, msgpack::type::STR) << "a null text travels as an empty string";
  auto back = vesk_msgpack::Unpack<std::vector<EventItem>>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->at(0).parameters.at(0).value, "v");
  EXPECT_EQ(back->at(1).eventName, "b");
}

TEST_F(SdkTest, ResponseTableByType) {
  VeskResponseResolver host;
  // The table is given the address of the host, so the host is declared first and outlives it.
  ResponseResolver table(&host);
  EXPECT_EQ(VeskSerializer::Deserialize<std::string>("1", table).value_or("x"), "1");
  // An empty body depends on the type: text gives an empty string, an error message gives none,
  // and a mail list gives an empty list. None of these is logged.
  EXPECT_EQ(VeskSerializer::Deserialize<std::string>("", table).value_or("x"), "");
  EXPECT_FALSE(VeskSerializer::Deserialize<ErrorMessage>("", table).has_value()) << "empty JSON body is none";
  EXPECT_EQ(VeskSerializer::Deserialize<ErrorMessage>("{\"Message\":\"m\",\"extra\":1}", table)->Message, "m");
  auto mail = VeskSerializer::Deserialize<std::vector<MailBoxItem>>("", table);
  ASSERT_TRUE(mail);
  EXPECT_TRUE(mail->empty());
  // Has to stay ahead of the failing cases below, which do write this line.
  EXPECT_FALSE(logs.Any("Failed to VeskSerializer Deserialize"));

  EXPECT_FALSE(VeskSerializer::Deserialize<ErrorMessage>("{not json", table).has_value());
  // Unlike JSON, an empty MessagePack body counts as a decoding failure and is logged.
  EXPECT_FALSE(VeskSerializer::Deserialize<LoginResponse>("", table).has_value());
  EXPECT_EQ(logs.Count("Failed to VeskSerializer Deserialize ErrorMessage error: $", engine::LogLevel::Error), 1);
  EXPECT_EQ(logs.Count("Failed to VeskSerializer Deserialize LoginResponse error: $", engine::LogLevel::Error), 1);
}

TEST_F(SdkTest, JsonHelperWrapsArrays) {
  EXPECT_TRUE(JsonHelper::ArrayFromJson<MailBoxItem>("[]").empty());
  // Arrays are wrapped in an object under "Items" when written, while reading accepts the bare
  // array a server sends.
  EXPECT_EQ(JsonHelper::ArrayToJsonString(std::vector<MailBoxItem>{}), "{\"Items\":[]}");
  // The number 2 has to map to Reward, and the second item shows that a missing type does not stop
  // the read.
  auto items = JsonHelper::ArrayFromJson<MailBoxItem>("[{\"id\":\"m1\",\"type\":2},{\"id\":\"m2\"}]");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].type, MailContentType::Reward);
  EXPECT_EQ(items[1].id, "m2");
}

TEST_F(SdkTest, RequestBodiesFollowTheInputType) {
  VeskRequestResolver resolver;
  RequestInfo login("https://x.example/a", "POST");
  // The type of the input picks the format: a login record is packed as MessagePack, while
  // ResolveJson writes text that can be shown.
  resolver.Resolve(login, LoginInfo());
  EXPECT_EQ(login.contentType(), "application/x-msgpack");
  EXPECT_EQ(login.GetDataString(), "") << "MessagePack bodies show no text";
  RequestInfo json("https://x.example/a", "POST");
  resolver.ResolveJson(json, ErrorMessage{"hi"});
  EXPECT_EQ(json.contentType(), "application/json");
  EXPECT_EQ(json.GetDataString(), "{\"Message\":\"hi\"}");
}

// A reply's container headers may claim any size: the claim is checked against the reply's own
// length before anything is allocated for it, and nesting is bounded.
TEST_F(SdkTest, HostileLoginRepliesAreRefusedByTheUnpackLimits) {
  // Without its header byte the field data can be put behind another header: 0x9b below claims
  // eleven elements, these ten and one more.
  std::string tenFields = LoginReplyArray(10).substr(1);  // the ten elements without their header
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first three headers claim far more than the few bytes that follow could hold. The last one
  // is honest about its length, but its eleventh element is 5000 arrays inside one another with
  // nil at the centre, so the depth limit has to stop it.
  const Case cases[] = {
      {"array of 2^32-1 elements", std::string("\xdd\xff\xff\xff\xff", 5)},
      {"map of 2^32-1 entries", std::string("\xdf\xff\xff\xff\xff", 5)},
      {"array of 65535 in a 3-byte reply", std::string("\xdc\xff\xff", 3)},
      {"valid reply with a 5000-deep extra element",
       "\x9b" + tenFields + std::string(5000, '\x91') + std::string("\xc0", 1)},
  };
  VeskResponseResolver host;
  ResponseResolver resolver(&host);
  for (const auto& c : cases) {
    // A capture for each case starts its counts at zero, where the fixture's own would add up over
    // the loop.
    LogCapture local;
    EXPECT_FALSE(VeskSerializer::Deserialize<LoginResponse>(c.bytes, resolver).has_value()) << c.name;
    EXPECT_EQ(local.Count("Failed to VeskSerializer Deserialize LoginResponse"), 1) << c.name;
    EXPECT_EQ(local.Count("overflow"), 1) << c.name << ": refused for its claimed size, not for lack of bytes";
  }
  // Honest replies of every length still read: a long token and a short reply.
  LoginResponse r;
  // 70000 characters is more than a two-byte length can express (65535), so this also covers the
  // longest string header and shows that the limits leave room for large replies.
  r.accessToken = std::string(70000, 't');
  r.userId = "u";
  auto back = VeskSerializer::Deserialize<LoginResponse>(vesk_msgpack::Pack(r), resolver);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->accessToken.size(), 70000u);
  EXPECT_TRUE(VeskSerializer::Deserialize<LoginResponse>(LoginReplyArray(3), resolver).has_value());
}
