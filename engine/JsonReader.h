#pragma once
#include <array>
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

#include "engine/JsonUtility.h"

// Reads JSON text straight into records declared with PV_FIELDS, without building a document.
// It gives exactly what OrderedJson::parse followed by JsonUtility::FromJsonValue gives, or it
// gives up: on a syntax error, a duplicate key, a number that does not fit its field (the document
// path logs those) or nesting too deep, Read returns false and the caller takes the document path,
// which then reports or logs as it always did. Nothing is logged here.
namespace engine::json_read {

// A number as the JSON library holds it: unsigned for a non-negative whole number that fits,
// signed for a negative one, else a double.
struct Number {
  enum Kind { Unsigned, Integer, Float } kind = Unsigned;
  uint64_t u = 0;
  int64_t i = 0;
  double d = 0;
  double AsDouble() const {
    return kind == Unsigned ? static_cast<double>(u) : kind == Integer ? static_cast<double>(i) : d;
  }
};

class Cursor {
 public:
  static constexpr int kMaxDepth = 256;

  Cursor(const char* p, const char* end) : p_(p), end_(end) {
    // The JSON library skips a byte-order mark at the start.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }
  explicit Cursor(std::string_view text) : Cursor(text.data(), text.data() + text.size()) {}

  // The next byte after whitespace ('\0' at the end).
  char Peek() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    return p_ < end_ ? *p_ : '\0';
  }
  bool AtEnd() {
    Peek();
    return p_ == end_;
  }
  void Advance() { ++p_; }
  const char* Pos() const { return p_; }

  // After a member or element: true with `more` set when a ',' or the closing `close` follows.
  bool Next(char close, bool& more) {
    char c = Peek();
    if (c == ',') {
      ++p_;
      more = true;
      return true;
    }
    if (c == close) {
      ++p_;
      more = false;
      return true;
    }
    return false;
  }
  // The opening of an object or list, then whether it is empty.
  bool Open(char open, char close, bool& empty) {
    if (Peek() != open) return false;
    ++p_;
    empty = Peek() == close;
    if (empty) ++p_;
    return true;
  }
  // A key and its ':'.
  bool Key(std::string& key) {
    if (Peek() != '"' || !String(key)) return false;
    if (Peek() != ':') return false;
    ++p_;
    return true;
  }

  bool String(std::string& out);
  bool Num(Number& n);
  bool Literal(const char* word, size_t n) {
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }
  bool Skip(int depth);

 private:
  bool Escape(std::string& out);
  bool Utf8(std::string& out);
  bool Hex4(unsigned& v);

  const char* p_;
  const char* end_;
};

template <class T>
bool Read(Cursor& c, T& out, int depth);

template <class D>
constexpr bool IsRecordRow() {
  if constexpr (json_detail::IsSharedPtr<D>::value)
    return json_detail::Record<std::remove_const_t<typename D::element_type>>;
  else
    return json_detail::Record<D>;
}

// A number into a field of type D, by the rules of json_detail::FromJ; false where FromJ would log.
template <class I>
bool WholeNumber(const Number& n, I& out) {
  if (n.kind == Number::Unsigned) {
    if (!std::in_range<I>(n.u)) return false;
    out = static_cast<I>(n.u);
  } else if (n.kind == Number::Integer) {
    if (!std::in_range<I>(n.i)) return false;
    out = static_cast<I>(n.i);
  } else {
    double d = n.d;
    if (!(std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<I>::lowest()) &&
          d < std::ldexp(1.0, std::numeric_limits<I>::digits)))
      return false;
    out = static_cast<I>(d);
  }
  return true;
}

template <class D>
bool AssignNumber(const Number& n, D& out) {
  if constexpr (std::is_same_v<D, bool>) {
    return true;  // a number is not a truth value: the field keeps its value
  } else if constexpr (std::is_enum_v<D>) {
    if (n.kind == Number::Float) return true;
    std::underlying_type_t<D> v{};
    if (!WholeNumber(n, v)) return false;
    out = static_cast<D>(v);
    return true;
  } else if constexpr (std::is_floating_point_v<D>) {
    double d = n.AsDouble();
    if (!(std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<D>::max()))) return false;
    out = static_cast<D>(d);
    return true;
  } else {
    // A fraction is the wrong kind of value and is kept quietly.
    if (n.kind == Number::Float && !(std::isfinite(n.d) && std::floor(n.d) == n.d)) return true;
    return WholeNumber(n, out);
  }
}

template <class Tuple, size_t... I>
bool ReadField(Cursor& c, Tuple& t, size_t index, int depth, std::index_sequence<I...>) {
  bool ok = true;
  (void)((I == index ? (ok = Read(c, std::get<I>(t), depth), true) : false) || ...);
  return ok;
}

template <class T>
bool Read(Cursor& c, T& out, int depth) {
  using D = std::decay_t<T>;
  if (depth > Cursor::kMaxDepth) return false;
  const char k = c.Peek();
  if constexpr (json_detail::Record<D>) {
    if (k != '{') return c.Skip(depth);
    auto t = out.FieldTie();
    const auto& names = D::FieldNames();
    constexpr size_t n = std::tuple_size_v<decltype(t)>;
    bool empty = false;
    c.Open('{', '}', empty);
    if (empty) return true;
    std::array<bool, n> seen{};
    std::string key;
    size_t guess = 0;  // keys mostly come in declaration order
    for (bool more = true; more;) {
      if (!c.Key(key)) return false;
      size_t index = n;
      for (size_t step = 0; step < n; ++step) {
        size_t i = guess + step < n ? guess + step : guess + step - n;
        if (names[i] == key) {
          index = i;
          break;
        }
      }
      if (index < n) {
        if (seen[index]) return false;  // the document keeps the last of duplicate keys
        seen[index] = true;
        guess = index + 1 < n ? index + 1 : 0;
        if (!ReadField(c, t, index, depth + 1, std::make_index_sequence<n>{})) return false;
      } else if (!c.Skip(depth + 1)) {
        return false;
      }
      if (!c.Next('}', more)) return false;
    }
    return true;
  } else if constexpr (json_detail::IsSharedPtr<D>::value) {
    using E = std::remove_const_t<typename D::element_type>;
    auto fresh = std::make_shared<E>();
    if (!Read(c, *fresh, depth)) return false;
    out = std::move(fresh);
    return true;
  } else if constexpr (json_detail::IsVector<D>::value) {
    if (k != '[') return c.Skip(depth);
    bool empty = false;
    c.Open('[', ']', empty);
    out.clear();
    if (empty) return true;
    for (bool more = true; more;) {
      typename D::value_type item{};
      if (!Read(c, item, depth + 1)) return false;
      out.push_back(std::move(item));
      if (!c.Next(']', more)) return false;
    }
    return true;
  } else if constexpr (json_detail::IsStringMap<D>::value) {
    if (k != '{') return c.Skip(depth);
    bool empty = false;
    c.Open('{', '}', empty);
    out.clear();
    if (empty) return true;
    std::string key;
    for (bool more = true; more;) {
      if (!c.Key(key)) return false;
      typename D::mapped_type item{};
      if (!Read(c, item, depth + 1)) return false;
      if (!out.emplace(key, std::move(item)).second) return false;
      if (!c.Next('}', more)) return false;
    }
    return true;
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (k != '"') return c.Skip(depth);
    return c.String(out);
  } else if constexpr (std::is_same_v<D, OrderedJson>) {
    const char* s = c.Pos();
    if (!c.Skip(depth)) return false;
    out = OrderedJson::parse(s, c.Pos());
    return true;
  } else if constexpr (std::is_same_v<D, bool> || std::is_enum_v<D> || std::is_arithmetic_v<D>) {
    if (k == '-' || (k >= '0' && k <= '9')) {
      Number num;
      return c.Num(num) && AssignNumber(num, out);
    }
    if constexpr (std::is_same_v<D, bool>) {
      if (k == 't' && c.Literal("true", 4)) return out = true, true;
      if (k == 'f' && c.Literal("false", 5)) return out = false, true;
    }
    return c.Skip(depth);
  } else {
    static_assert(sizeof(D) == 0, "type not supported by the record reader");
  }
}

// The whole text as one value of T; false when the document path must decide.
// `object` asks for a JSON object at the top (as JsonUtility::FromJsonOverwrite does).
template <class T>
bool ReadText(std::string_view text, T& out, bool object) {
  Cursor c(text);
  if (object && c.Peek() != '{') return false;
  return Read(c, out, 0) && c.AtEnd();
}

// A configuration table: a JSON list whose rows are read one by one (a row that is not an object
// is skipped and counted when the rows are records).
template <class V>
bool ReadRows(std::string_view text, V& out, int& skipped) {
  Cursor c(text);
  bool empty = false;
  if (!c.Open('[', ']', empty)) return false;
  using E = typename V::value_type;
  if (!empty) {
    for (bool more = true; more;) {
      if (IsRecordRow<E>() && c.Peek() != '{') {
        if (!c.Skip(1)) return false;
        ++skipped;
      } else {
        E item{};
        if (!Read(c, item, 1)) return false;
        out.push_back(std::move(item));
      }
      if (!c.Next(']', more)) return false;
    }
  }
  return c.AtEnd();
}

}  // namespace engine::json_read
