/*
 * Turns the stringised argument list of PV_FIELDS into field names by splitting at commas and
 * dropping whitespace, so "id, amount" gives "id" and "amount".
 */
#include "engine/JsonUtility.h"

#include <cctype>

namespace engine::json_detail {

std::vector<std::string> SplitNames(const char* list) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = list; *p; ++p) {
    if (*p == ',') {
      out.push_back(cur);
      cur.clear();
    } else if (!std::isspace(static_cast<unsigned char>(*p))) {
      cur += *p;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace engine::json_detail
