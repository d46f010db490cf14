/*
 * Converts records to and from JSON by choosing a branch for each field's type at compile time and
 * recursing through nested records, pointers, vectors and maps. Writing appends to one string,
 * while reading moves the single cursor of a Reader that the recursive calls share. Reading
 * separates two kinds of trouble: broken syntax stops everything with false and keeps the first
 * error, while a well-formed value of the wrong kind is skipped, noted as damage and leaves its
 * target as it was. FromJson sets up the Reader, demands one object with nothing after it, and
 * hands out the error, damage and key reports.
 */
#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/JsonUtility.h"
#include "engine/Utf8.h"

// A streaming reader and writer for records declared with PV_FIELDS. They give the texts and the
// records of engine::JsonUtility (same keys, order, number and string forms, same defaults for
// missing keys and values of the wrong kind) without building a document in between, so a whole
// save record is written and read in well under a millisecond.
namespace record_json {

namespace jd = engine::json_detail;

// Recognises shared_ptr fields, which are written and read as the object they point to.
template <class T>
struct IsShared : std::false_type {};
template <class U>
struct IsShared<std::shared_ptr<U>> : std::true_type {};

// ---------------------------------------------------------------- writing

inline void WriteString(std::string& out, const std::string& s) {
  // Most strings need no escaping, so one scan decides whether the text can be copied between
  // quotes as it stands. A quote, a backslash, a control character or a byte from 0x7F up takes
  // the slow path.
  bool plain = true;
  for (unsigned char c : s) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  }
  if (plain) {
    out += '"';
    out += s;
    out += '"';
    return;
  }
  // Escapes and UTF-8 checks exactly as the general serialiser does them.
  out += engine::OrderedJson(s).dump(-1, ' ', false, engine::OrderedJson::error_handler_t::replace);
}

inline void WriteDouble(std::string& out, double d) {
  // JSON has no form for NaN or infinity, so they are written as zero.
  if (!std::isfinite(d)) d = 0.0;
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, end);
}

template <class I>
void WriteInteger(std::string& out, I v) {
  // A 64-bit integer takes at most 20 characters, so the conversion cannot run out of room and its
  // error code is not checked.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Declared ahead because WriteFields and Write call each other.
template <class T>
void Write(std::string& out, const T& v);

template <class Tuple, size_t... I>
void WriteFields(std::string& out, const Tuple& t, const std::vector<std::string>& names, std::index_sequence<I...>) {
  // The same index picks the name and the tuple element, so both must list the fields in the same
  // order. Names go out unescaped and must not contain quotes or backslashes.
  auto one = [&](size_t i, const auto& field) {
    if (i) out += ',';
    out += '"';
    out += names[i];
    out += "\":";
    Write(out, field);
  };
  (one(I, std::get<I>(t)), ...);
}

template <class T>
void Write(std::string& out, const T& v) {
  using D = std::decay_t<T>;
  if constexpr (jd::Record<D>) {
    out += '{';
    auto t = v.FieldTie();
    WriteFields(out, t, D::FieldNames(), std::make_index_sequence<std::tuple_size_v<decltype(t)>>{});
    out += '}';
  } else if constexpr (IsShared<D>::value) {
    using E = std::remove_const_t<typename D::element_type>;
    if (v) {
      Write(out, *v);
    } else {
      // A null pointer is written as a default-made object, so reading the text back gives an
      // object rather than null.
      Write(out, E{});
    }
  } else if constexpr (jd::IsVector<D>::value) {
    out += '[';
    bool first = true;
    for (const auto& e : v) {
      if (!first) out += ',';
      first = false;
      Write(out, e);
    }
    out += ']';
  } else if constexpr (jd::IsStringMap<D>::value) {
    out += '{';
    bool first = true;
    for (const auto& [k, e] : v) {
      if (!first) out += ',';
      first = false;
      WriteString(out, k);
      out += ':';
      Write(out, e);
    }
    out += '}';
  } else if constexpr (std::is_same_v<D, std::string>) {
    WriteString(out, v);
  } else if constexpr (std::is_same_v<D, bool>) {
    // Has to be tested before the integral branch, whose condition bool also meets.
    out += v ? "true" : "false";
  } else if constexpr (std::is_enum_v<D>) {
    // Enums are stored by number, so renumbering an enumerator changes the meaning of texts
    // already written.
    WriteInteger(out, static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_same_v<D, float>) {
    // A plain cast to double would print 0.1f as 0.10000000149011612.
    WriteDouble(out, jd::FloatToDouble(v));
  } else if constexpr (std::is_floating_point_v<D>) {
    WriteDouble(out, static_cast<double>(v));
  } else if constexpr (std::is_integral_v<D>) {
    WriteInteger(out, v);
  } else if constexpr (std::is_same_v<D, engine::OrderedJson>) {
    out += v.dump(-1, ' ', false, engine::OrderedJson::error_handler_t::replace);
  } else {
    // The condition depends on D, so it fires only when a type without a branch is actually used.
    static_assert(sizeof(D) == 0, "type not supported by the record writer");
  }
}

template <class T>
std::string ToJson(const T& v) {
  std::string out;
  // Spares small records the repeated regrowth of the string.
  out.reserve(4096);
  Write(out, v);
  return out;
}

// ---------------------------------------------------------------- reading

class Reader {
 public:
  // Keeps pointers into the caller's text without copying it, so the text must outlive the reader.
  Reader(const char* p, const char* end) : p_(p), end_(end) {}

  std::string error;
  // Each nesting level is a recursive call, so this limit makes a hostile or broken text fail
  // before it exhausts the stack.
  static constexpr int kMaxDepth = 256;
  // Values of the wrong kind (or numbers that do not fit) read as their field's default.
  int damaged = 0;
  std::string firstDamage;
  // The last known field name met at any depth. Unknown keys do not change it, and map keys do not
  // either.
  std::string currentKey;
  void Damaged() {
    // Counts each damaged value but describes just the first, so the message points at the
    // earliest one in the text.
    if (damaged++ == 0)
      firstDamage = "field \"" + currentKey + "\" holds a value of the wrong kind at offset " + std::to_string(offset());
  }
  // Stepping over the bad value leaves the cursor at the next separator, so reading can go on. It
  // still returns false when that value has broken syntax.
  bool SkipDamaged(int depth) {
    Damaged();
    return SkipValue(depth);
  }
  // The outermost record's keys: which of its fields the text held, and the keys it does not know.
  std::vector<bool> topSeen;
  std::vector<std::string> topUnknown;

  void SkipWs() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  bool AtEnd() {
    SkipWs();
    return p_ == end_;
  }
  char Peek() {
    SkipWs();
    // The '\0' returned at the end matches no JSON token, so a text that is cut short fails in
    // whichever check comes next.
    return p_ < end_ ? *p_ : '\0';
  }
  bool Fail(const char* what) {
    // Keeps the first message, which lies closest to the cause, and returns false so that callers
    // can fail in one statement.
    if (error.empty()) error = std::string(what) + " at offset " + std::to_string(offset());
    return false;
  }
  // Meaningful only after SetBegin. Counted from the start of the text, so a skipped byte order
  // mark is included.
  size_t offset() const { return static_cast<size_t>(p_ - begin_); }
  void SetBegin(const char* b) { begin_ = b; }
  void SkipBom() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }

  // A string token into `out` (UTF-8, escapes decoded, encoding checked).
  bool ReadString(std::string& out) {
    // Does not skip white space; the cursor must already be on the quote.
    if (p_ >= end_ || *p_ != '"') return Fail("string expected");
    ++p_;
    out.clear();
    while (true) {
      // Plain ASCII is copied as one run instead of byte by byte. The run ends at the end of the
      // text, a quote, a control character, a backslash or a byte from 0x80 up, and the checks
      // below deal with these in turn.
      const char* run = p_;
      while (p_ < end_ && static_cast<unsigned char>(*p_) >= 0x20 && static_cast<unsigned char>(*p_) < 0x80 &&
             *p_ != '"' && *p_ != '\\')
        ++p_;
      out.append(run, p_);
      if (p_ >= end_) return Fail("unterminated string");
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return Fail("control character in string");
      if (c == '\\') {
        if (!ReadEscape(out)) return false;
        continue;
      }
      if (!ReadUtf8(out)) return false;
    }
  }

  // Number token: `isInteger` when it has no fraction and no exponent.
  bool ReadNumber(std::string_view& token, bool& isInteger) {
    const char* s = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ >= end_) return Fail("number expected");
    // JSON allows no leading zeros: for "01" the token ends after the 0, and the caller then fails
    // because 1 is no separator.
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    } else {
      return Fail("number expected");
    }
    isInteger = true;
    if (p_ < end_ && *p_ == '.') {
      isInteger = false;
      ++p_;
      if (p_ >= end_ || *p_ < '0' || *p_ > '9') return Fail("digit expected");
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      isInteger = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ >= end_ || *p_ < '0' || *p_ > '9') return Fail("digit expected");
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    // A view into the text itself, so "-0.5e3" is handed on unconverted and the caller picks the
    // number type.
    token = std::string_view(s, static_cast<size_t>(p_ - s));
    return true;
  }

  bool ReadLiteral(const char* word) {
    size_t n = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return Fail("invalid literal");
    p_ += n;
    return true;
  }

  // Skips any value (checking its syntax).
  bool SkipValue(int depth = 0) {
    if (depth > kMaxDepth) return Fail("nesting too deep");
    switch (Peek()) {
      case '{': {
        ++p_;
        if (Peek() == '}') {
          ++p_;
          return true;
        }
        std::string key;
        while (true) {
          // After a comma the loop insists on another key, so a trailing comma as in {"a":1,}
          // fails here with "string expected".
          SkipWs();
          if (!ReadString(key)) return false;
          if (Peek() != ':') return Fail("':' expected");
          ++p_;
          if (!SkipValue(depth + 1)) return false;
          char c = Peek();
          ++p_;
          if (c == '}') return true;
          if (c != ',') return Fail("',' or '}' expected");
        }
      }
      case '[': {
        ++p_;
        if (Peek() == ']') {
          ++p_;
          return true;
        }
        while (true) {
          if (!SkipValue(depth + 1)) return false;
          char c = Peek();
          ++p_;
          if (c == ']') return true;
          if (c != ',') return Fail("',' or ']' expected");
        }
      }
      case '"': {
        // Decoded and thrown away, so that bad escapes and bad UTF-8 are noticed in skipped values
        // too.
        std::string s;
        return ReadString(s);
      }
      case 't': return ReadLiteral("true");
      case 'f': return ReadLiteral("false");
      case 'n': return ReadLiteral("null");
      default: {
        // Takes whatever begins no other kind of value, the end of the text included; ReadNumber
        // rejects what is not a number.
        std::string_view tok;
        bool isInt = false;
        return ReadNumber(tok, isInt);
      }
    }
  }

  const char* Pos() const { return p_; }
  void Advance() { ++p_; }

 private:
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool ReadHex4(unsigned& v) {
    // The length is checked before four characters are read ahead. The cursor moves only after all
    // four prove to be hex digits, so an error offset points at the start of the group.
    if (end_ - p_ < 4) return Fail("bad \\u escape");
    v = 0;
    for (int i = 0; i < 4; ++i) {
      int h = Hex(p_[i]);
      if (h < 0) return Fail("bad \\u escape");
      v = v * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }
  bool ReadEscape(std::string& out) {
    // Entered with the cursor on the backslash.
    ++p_;  // backslash
    if (p_ >= end_) return Fail("bad escape");
    char c = *p_++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': {
        unsigned cp = 0;
        if (!ReadHex4(cp)) return false;
        // A low surrogate is valid only as the second half of a pair, and that half is consumed
        // below, so one met here stands alone.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          unsigned lo = 0;
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return Fail("lone high surrogate");
          p_ += 2;
          if (!ReadHex4(lo)) return false;
          if (lo < 0xDC00 || lo > 0xDFFF) return Fail("lone high surrogate");
          // Each half carries ten bits: D83D and DE00 give 10000 + F400 + 200 = 1F600 in hex.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        }
        engine::AppendUtf8(out, cp);
        return true;
      }
      default: return Fail("bad escape");
    }
  }
  // One multi-byte UTF-8 character (RFC 3629: no overlongs, no surrogates, up to U+10FFFF).
  bool ReadUtf8(std::string& out) {
    // A length of 0 marks a malformed or truncated sequence; otherwise the bytes are copied
    // unchanged.
    const int n = engine::Utf8CharLength(p_, end_);
    if (n == 0) return Fail("invalid UTF-8");
    out.append(p_, static_cast<size_t>(n));
    p_ += n;
    return true;
  }

  const char* p_;
  const char* end_;
  // Used only to compute offsets for messages; parsing itself does not need it.
  const char* begin_ = nullptr;
};

// Declared ahead because ReadField and Read call each other.
template <class T>
bool Read(Reader& r, T& out, int depth);

template <class Tuple, size_t... I>
bool ReadField(Reader& r, Tuple& t, size_t index, int depth, std::index_sequence<I...>) {
  // Turns a run-time index into a tuple position: the fold compares the index with each position
  // and stops at the match. The comma makes the match count as true even when Read fails, so the
  // real outcome travels in ok.
  bool ok = true;
  (void)((I == index ? (ok = Read(r, std::get<I>(t), depth), true) : false) || ...);
  return ok;
}

// The enum case needs its own specialisation because underlying_type_t is invalid for a type that
// is not an enum.
template <class D, bool = std::is_enum_v<D>>
struct IntegerOf {
  using type = D;
};
template <class D>
struct IntegerOf<D, true> {
  using type = std::underlying_type_t<D>;
};

template <class D>
bool ReadNumberInto(Reader& r, D& out) {
  std::string_view tok;
  bool isInt = false;
  // False means broken syntax only. A number that is well formed but does not fit is recorded as
  // damage, leaves out unchanged and still returns true.
  if (!r.ReadNumber(tok, isInt)) return false;
  const char* b = tok.data();
  const char* e = tok.data() + tok.size();
  if constexpr (std::is_floating_point_v<D>) {
    double d = 0;
    auto res = std::from_chars(b, e, d);
    // Checked in double before narrowing: 1e39 is a valid double but exceeds the largest float, so
    // a float field counts it as damage.
    if (res.ec == std::errc() && std::fabs(d) <= static_cast<double>(std::numeric_limits<D>::max()))
      out = static_cast<D>(d);
    else
      r.Damaged();
  } else {
    // Integral or enum target; a number outside the type's range is damage, never wrapped.
    using I = typename IntegerOf<D>::type;
    auto fits = [](auto v) {
      // std::in_range does not accept bool, so an enum built on bool needs its own answer.
      if constexpr (std::is_same_v<I, bool>) {
        (void)v;
        return true;  // any whole number reads as its truth value
      } else {
        return std::in_range<I>(v);
      }
    };
    if (isInt) {
      long long v = 0;
      auto res = std::from_chars(b, e, v);
      if (res.ec == std::errc() && fits(v)) {
        out = static_cast<D>(static_cast<I>(v));
      } else if (res.ec == std::errc::result_out_of_range && tok[0] != '-') {
        // Reached by positive numbers above the long long range, such as 18446744073709551615,
        // which an unsigned 64-bit field can still hold.
        unsigned long long u = 0;
        if (std::from_chars(b, e, u).ec == std::errc() && fits(u))
          out = static_cast<D>(static_cast<I>(u));
        else
          r.Damaged();
      } else {
        r.Damaged();
      }
    } else if constexpr (std::is_enum_v<D> || std::is_same_v<D, bool>) {
      // For an enum even 2.0 is damage; it has to be written as a whole number without fraction or
      // exponent.
      r.Damaged();
    } else {
      // A whole number written with a fraction or an exponent still fills an int.
      double d = 0;
      // 2.5e1 parses to 25 and is stored, while 2.5 fails the floor test. For a 32-bit int the
      // upper limit is 2^31, excluded.
      auto res = std::from_chars(b, e, d);
      // [lowest, 2^digits) holds exactly the whole numbers of D (max itself may round up to 2^digits).
      if (res.ec == std::errc() && std::isfinite(d) && std::floor(d) == d &&
          d >= static_cast<double>(std::numeric_limits<D>::lowest()) &&
          d < std::ldexp(1.0, std::numeric_limits<D>::digits))
        out = static_cast<D>(d);
      else
        r.Damaged();
    }
  }
  return true;
}

template <class T>
bool Read(Reader& r, T& out, int depth) {
  using D = std::decay_t<T>;
  if (depth > Reader::kMaxDepth) return r.Fail("nesting too deep");
  // Peek also skips white space, so each branch below starts with the cursor on the first
  // character of the value.
  char c = r.Peek();
  if constexpr (jd::Record<D>) {
    // The record keeps the values it had, which are its defaults when the caller passed a fresh
    // one.
    if (c != '{') return r.SkipDamaged(depth);
    r.Advance();
    auto t = out.FieldTie();
    const auto& names = D::FieldNames();
    constexpr size_t n = std::tuple_size_v<decltype(t)>;
    if (r.Peek() == '}') {
      r.Advance();
      return true;
    }
    std::string key;
    while (true) {
      r.SkipWs();
      if (!r.ReadString(key)) return false;
      if (r.Peek() != ':') return r.Fail("':' expected");
      r.Advance();
      // The value n stands for a key that the record does not have.
      size_t index = n;
      for (size_t i = 0; i < n; ++i) {
        if (names[i] == key) {
          index = i;
          break;
        }
      }
      if (index < n) r.currentKey = key;
      if (depth == 0) {
        // Sized here because the reader does not know the record's field count; after the first
        // key the call changes nothing.
        r.topSeen.resize(n);
        if (index < n)
          r.topSeen[index] = true;
        else
          r.topUnknown.push_back(key);
      }
      // The value of an unknown key is still checked for syntax, so a broken one fails the whole
      // read.
      bool ok = index < n ? ReadField(r, t, index, depth + 1, std::make_index_sequence<n>{}) : r.SkipValue(depth + 1);
      if (!ok) return false;
      char sep = r.Peek();
      r.Advance();
      if (sep == '}') return true;
      if (sep != ',') return r.Fail("',' or '}' expected");
    }
  } else if constexpr (IsShared<D>::value) {
    using E = std::remove_const_t<typename D::element_type>;
    // Filled apart and moved in only on success, so a syntax error leaves the old pointer in
    // place. A value of the wrong kind, null for a record included, gives a default-made object.
    auto fresh = std::make_shared<E>();
    if (!Read(r, *fresh, depth)) return false;
    out = std::move(fresh);
    return true;
  } else if constexpr (jd::IsVector<D>::value) {
    if (c != '[') return r.SkipDamaged(depth);
    r.Advance();
    // Cleared only once the value is known to be an array, so a value of the wrong kind leaves the
    // earlier elements alone.
    out.clear();
    if (r.Peek() == ']') {
      r.Advance();
      return true;
    }
    while (true) {
      // Made anew for each element, so a bad one keeps its place as a default: [1,"x",3] read into
      // ints gives 1, 0, 3 and one damage.
      typename D::value_type item{};
      if (!Read(r, item, depth + 1)) return false;
      out.push_back(std::move(item));
      char sep = r.Peek();
      r.Advance();
      if (sep == ']') return true;
      if (sep != ',') return r.Fail("',' or ']' expected");
    }
  } else if constexpr (jd::IsStringMap<D>::value) {
    if (c != '{') return r.SkipDamaged(depth);
    r.Advance();
    out.clear();
    if (r.Peek() == '}') {
      r.Advance();
      return true;
    }
    std::string key;
    while (true) {
      r.SkipWs();
      if (!r.ReadString(key)) return false;
      if (r.Peek() != ':') return r.Fail("':' expected");
      r.Advance();
      typename D::mapped_type item{};
      if (!Read(r, item, depth + 1)) return false;
      // When a key repeats, the last value wins: {"a":1,"a":2} leaves 2.
      out.insert_or_assign(key, std::move(item));
      char sep = r.Peek();
      r.Advance();
      if (sep == '}') return true;
      if (sep != ',') return r.Fail("',' or '}' expected");
    }
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (c != '"') return r.SkipDamaged(depth);
    return r.ReadString(out);
  } else if constexpr (std::is_same_v<D, bool>) {
    // Only the two literals count as a bool; 0 and 1 are values of the wrong kind here.
    if (c == 't') {
      if (!r.ReadLiteral("true")) return false;
      out = true;
      return true;
    }
    if (c == 'f') {
      if (!r.ReadLiteral("false")) return false;
      out = false;
      return true;
    }
    return r.SkipDamaged(depth);
  } else if constexpr (std::is_enum_v<D> || std::is_arithmetic_v<D>) {
    if (c == '-' || (c >= '0' && c <= '9')) return ReadNumberInto(r, out);
    return r.SkipDamaged(depth);
  } else if constexpr (std::is_same_v<D, engine::OrderedJson>) {
    // SkipValue finds where the value ends, and the general parser then gets exactly that stretch
    // of text.
    const char* s = r.Pos();
    if (!r.SkipValue(depth)) return false;
    out = engine::OrderedJson::parse(s, r.Pos());
    return true;
  } else {
    static_assert(sizeof(D) == 0, "type not supported by the record reader");
  }
}

// The outermost record's fields that a text lacked, and the keys it held that the record does not know.
struct Presence {
  // In the order of the record's field list, whereas unknown follows the text and repeats a key as
  // often as the text does.
  std::vector<std::string> missing;
  std::vector<std::string> unknown;
};

// Reads a JSON object into the record; false, with the reason, on a text that is not one
// (the record may then hold part of the text: read into a fresh record).
// `damage`, when given, gets the first value that was read as its field's default because it was of
// the wrong kind (empty when none was). `presence`, when given, gets the missing and unknown keys.
template <class T>
bool FromJson(const std::string& text, T& out, std::string* error = nullptr, std::string* damage = nullptr,
              Presence* presence = nullptr) {
  Reader r(text.data(), text.data() + text.size());
  r.SetBegin(text.data());
  r.SkipBom();
  bool ok = true;
  if (r.Peek() != '{') {
    // Tells a valid text of another kind, such as [1], from a broken one, which keeps its own
    // syntax error.
    ok = r.SkipValue(0) ? r.Fail("not a JSON object") : false;
  } else {
    // White space after the closing brace is fine; anything else fails the read even though the
    // record is already filled.
    ok = Read(r, out, 0) && (r.AtEnd() || r.Fail("text after the object"));
  }
  if (!ok && error) *error = r.error.empty() ? "not a JSON object" : r.error;
  // Set on failure as well, and cleared to empty when nothing was damaged, so a string reused
  // between calls holds no old message.
  if (damage) *damage = r.firstDamage;
  if (presence) {
    presence->missing.clear();
    presence->unknown = std::move(r.topUnknown);
    if constexpr (jd::Record<T>) {
      const auto& names = T::FieldNames();
      // An empty object or a text that failed early never sized the list; the slots added here are
      // false, so those fields count as missing.
      r.topSeen.resize(names.size());
      for (size_t i = 0; i < names.size(); ++i)
        if (!r.topSeen[i]) presence->missing.push_back(names[i]);
    }
  }
  return ok;
}

}  // namespace record_json
