/*
 * A strict JSON scanner that moves p_ towards end_ over text it does not own or change. Each
 * routine consumes one construct and returns false on malformed or cut-off input, without
 * promising to restore p_, so a failure ends the parse. String decodes through Escape, Hex4 and
 * Utf8, while Num picks an integer or floating kind. Skip looks at the next character and uses the
 * same routines to step over a whole value, so skipped values are checked as well.
 */
#include "engine/JsonReader.h"

#include <clocale>
#include <cstdlib>

#include "engine/Utf8.h"

namespace engine::json_read {

bool Cursor::String(std::string& out) {
  ++p_;  // the opening quote
  out.clear();
  while (true) {
    // Plain ASCII is appended a run at a time. The scan stops at a quote, a backslash, a control
    // character or a byte from 0x80 up.
    const char* run = p_;
    while (p_ < end_) {
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
      ++p_;
    }
    out.append(run, p_);
    if (p_ >= end_) return false;
    unsigned char c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      ++p_;
      return true;
    }
    // JSON requires control characters to be escaped, so a raw line break inside a string is
    // refused.
    if (c < 0x20) return false;
    if (!(c == '\\' ? Escape(out) : Utf8(out))) return false;
  }
}

bool Cursor::Hex4(unsigned& v) {
  // p_ moves only once four digits have been accepted. For example, "00e9" gives 0xE9, or 233.
  if (end_ - p_ < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = p_[i];
    unsigned h;
    if (c >= '0' && c <= '9') h = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') h = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') h = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    v = v * 16 + h;
  }
  p_ += 4;
  return true;
}

bool Cursor::Escape(std::string& out) {
  ++p_;  // the backslash
  if (p_ >= end_) return false;
  switch (*p_++) {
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
      if (!Hex4(cp)) return false;
      // The second half of a surrogate pair cannot stand first.
      if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        unsigned lo = 0;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
        p_ += 2;
        if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
      }
      AppendUtf8(out, cp);
      return true;
    }
    default: return false;
  }
}

// One multi-byte character, well formed as RFC 3629 has it (no overlong forms, no surrogates).
bool Cursor::Utf8(std::string& out) {
  const int n = engine::Utf8CharLength(p_, end_);
  if (n == 0) return false;
  out.append(p_, static_cast<size_t>(n));
  p_ += n;
  return true;
}

bool Cursor::Num(Number& n) {
  const char* s = p_;
  const bool negative = *p_ == '-';
  if (negative) ++p_;
  if (p_ >= end_) return false;
  uint64_t mag = 0;
  bool overflow = false;
  // A leading zero is the whole integer part, so "012" reads as 0 and leaves "12" for the caller
  // to meet.
  if (*p_ == '0') {
    ++p_;
  } else if (*p_ >= '1' && *p_ <= '9') {
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
      auto digit = static_cast<uint64_t>(*p_ - '0');
      // Tests before multiplying, so mag never wraps. 18446744073709551615 still fits, while a
      // last digit of 6 sets overflow. Later digits are still consumed, because the token is
      // reread as a double.
      if (mag > (std::numeric_limits<uint64_t>::max() - digit) / 10) overflow = true;
      else mag = mag * 10 + digit;
      ++p_;
    }
  } else {
    return false;
  }
  bool whole = true;
  if (p_ < end_ && *p_ == '.') {
    whole = false;
    ++p_;
    if (p_ >= end_ || *p_ < '0' || *p_ > '9') return false;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    whole = false;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ >= end_ || *p_ < '0' || *p_ > '9') return false;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  }
  if (whole && !overflow) {
    if (!negative) {
      n.kind = Number::Unsigned;
      n.u = mag;
      return true;
    }
    // The negative range reaches one further than the positive: -9223372036854775808 stays an
    // integer, and the next lower value falls through to a double.
    if (mag <= uint64_t{1} << 63) {
      n.kind = Number::Integer;
      // Subtracting in unsigned arithmetic avoids negating a value that int64_t cannot hold. A mag
      // of 5 wraps to 2^64 - 5, which converts to -5.
      n.i = static_cast<int64_t>(uint64_t{0} - mag);
      return true;
    }
  }
  // As the JSON library reads it: strtod with the locale's decimal point.
  std::string token(s, p_);
  // strtod follows the C locale: where the point is a comma, "1.5" must become "1,5" or parsing
  // would stop after the 1.
  const char point = *std::localeconv()->decimal_point;
  if (point != '.')
    for (auto& ch : token)
      if (ch == '.') ch = point;
  n.kind = Number::Float;
  n.d = std::strtod(token.c_str(), nullptr);
  return std::isfinite(n.d);  // the library refuses a number too large for a double
}

bool Cursor::Skip(int depth) {
  // Nesting costs a stack frame per level, so the limit keeps deep input from exhausting the
  // stack.
  if (depth > kMaxDepth) return false;
  switch (Peek()) {
    case '{': {
      bool empty = false;
      Open('{', '}', empty);
      if (empty) return true;
      // One key buffer serves the whole object: the keys are parsed for correctness and then
      // dropped.
      std::string key;
      for (bool more = true; more;)
        if (!Key(key) || !Skip(depth + 1) || !Next('}', more)) return false;
      return true;
    }
    case '[': {
      bool empty = false;
      Open('[', ']', empty);
      if (empty) return true;
      for (bool more = true; more;)
        if (!Skip(depth + 1) || !Next(']', more)) return false;
      return true;
    }
    case '"': {
      // Decoded although the text is thrown away, so bad escapes and malformed UTF-8 still fail.
      std::string s;
      return String(s);
    }
    case 't': return Literal("true", 4);
    case 'f': return Literal("false", 5);
    case 'n': return Literal("null", 4);
    case '\0': return false;
    default: {
      // Reads *p_ directly, so it relies on Peek having left p_ on the character it returned.
      if (*p_ != '-' && (*p_ < '0' || *p_ > '9')) return false;
      Number n;
      return Num(n);
    }
  }
}

}  // namespace engine::json_read
