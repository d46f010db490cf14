// Locale files read without a document give the texts the document gave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Localization.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using namespace std::string_literals;

// Each text goes through both readers, and LocaleTextsByDocument serves as the reference: the two
// must agree on whether the text is accepted and, if so, on every entry.
TEST(LocaleTextsTest, MatchTheDocumentForEveryText) {
  // Raw literals hand JSON escapes to the reader undecoded, while ordinary ones put the real bytes
  // or line breaks into the text. The s suffix keeps the NUL after the closing brace, which a
  // plain literal would lose.
  const std::vector<std::string> texts = {
      "{}",
      R"({"a":"x","b":"y"})",
      R"({"a":"x","a":"z"})",                  // the last of duplicate keys counts
      R"({"a":"x","a":5})",                    // ... also when it is not a text
      R"({"a":5,"a":"x"})",
      R"({"a":null,"b":["x"],"c":{"d":"e"},"f":true,"g":-1.5e3})",  // values that are not texts
      R"({"\u0061":"caf\u00e9 \ud83d\ude00","b\n":"\"\\\/\b\f\r\t"})",
      "\xEF\xBB\xBF{\"a\":\"x\"}",
      " \n{ \"a\" : \"x\" }\t",
      "{\"a\":\"\xC3\xA9\"}",
      // not plain objects
      "", "[]", R"("a")", "{", R"({"a":"x",})", R"({"a":"x"} {})", R"({"a":'x'})",
      "{\"a\":\"\xC3\"}", R"({"a":"\ud800"})", "{\"a\":\"x\ny\"}", "{\"a\":\"x\"}\0"s,
      R"({"a":1e999})", R"({"a":01})",
      "{\"a\":" + std::string(400, '[') + std::string(400, ']') + ",\"b\":\"y\"}",
  };
  for (const auto& text : texts) {
    auto direct = engine::LocaleTexts(text);
    auto document = engine::LocaleTextsByDocument(text);
    ASSERT_EQ(direct.has_value(), document.has_value()) << text;
    if (direct) EXPECT_EQ(*direct, *document) << text;
  }
}

class LocaleFiles : public HeadlessTest {};

TEST_F(LocaleFiles, TheShippedLanguagesReadAsThroughTheDocument) {
  auto languages = engine::Localization::Languages();
  // Without this, an empty language list would let the loop pass with nothing checked.
  ASSERT_GE(languages.size(), 2u);
  for (const auto& code : languages) {
    auto text = engine::Files::Read(engine::Files::Join(engine::Files::Join(HeadlessWorld::DataDir(), "locale"), code + ".json"));
    ASSERT_TRUE(text) << code;
    auto document = engine::LocaleTextsByDocument(*text);
    ASSERT_TRUE(document) << code;
    ASSERT_TRUE(engine::Localization::SetLanguage(code)) << code;
    for (const auto& [key, value] : *document) {
      // Checked before Text, so a missing key is reported as missing and not as a wrong value.
      ASSERT_TRUE(engine::Localization::Has(key)) << code << " " << key;
      EXPECT_EQ(engine::Localization::Text(key), value) << code << " " << key;
    }
    // The loop above visits only the document's keys; comparing the whole results also catches
    // extra keys from the direct reader.
    EXPECT_EQ(engine::LocaleTexts(*text), document) << code;
  }
}

}  // namespace
