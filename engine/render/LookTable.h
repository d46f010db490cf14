#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What a sprite name looks like without an art file: emoji over a background shape, with
// an optional corner badge. Read from data/art/looks.json.
struct Look {
  std::string emoji;          // one or more emoji, drawn side by side; may be empty
  std::string shape = "none"; // none, round, circle, frame, ring, bubble, web, glow, tile, planks,
                              // checker (floor tiles), stripes (wallpaper)
  unsigned char bg[4] = {0, 0, 0, 0};
  std::string badge;          // text (a dark disc with white digits) or an emoji; may be empty
  std::string corner = "br";  // where the badge sits: tl, tr, bl, br
  float size = 0.72f;         // the emoji's share of the square
  float alpha = 1.f;          // the emoji's opacity
  bool gray = false;          // the emoji desaturated (things not built yet)
};

// The look table. An entry naming one sprite wins; else patterns are tried in file order:
// "match" is the sprite name with "*" for
// any run of characters and "{n}" for a number. With "{n}", a list of emoji or colours is
// indexed by that number: "pick" "level" takes entry n - 1 (the last one past the end),
// "cycle" entry n modulo the list's length. "{n}" in the badge is replaced by the number.
// A "bg" of "auto" takes a soft colour from the name.
// An "icon_" name with no entry of its own is looked up as the name without the prefix
// before the patterns are tried on the whole name.
class LookTable {
 public:
  // Parses the table; broken entries are skipped with a log line.
  static LookTable Parse(const std::string& json, const std::string& source);
  // The table of a data folder, read once ("art/looks.json"; empty when missing).
  static std::shared_ptr<const LookTable> ForDataPath(const std::string& dataPath);

  bool Find(const std::string& name, Look& out) const;
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string match;
    bool numbered = false;
    bool cycle = false;
    bool autoBg = false;
    std::vector<std::string> emoji;
    std::vector<std::vector<unsigned char>> bg;
    Look base;
  };
  static bool Match(const char* pattern, const char* name, long long& number, bool& hasNumber);
  bool FindIn(const std::string& name, bool patterns, Look& out) const;
  std::vector<Entry> entries_;
  std::map<std::string, size_t> exact_;  // entries without wildcards, by name
};

// Hue in degrees [0, 360), saturation and value in [0, 1], to 8-bit RGB.
void HsvToRgb(float h, float s, float v, unsigned char out[3]);

}  // namespace engine
