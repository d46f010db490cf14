#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

// Checks every item id that a row of the item table names (merge result, drops, auto drops,
// last drop) against the table's own rows, logging each broken reference; then runs the task
// checks. It changes nothing.
class CheckValidItemdatabase : public engine::Component {
 public:
  static engine::Ref<CheckValidItemdatabase> _instance;
  nlohmann::json ItemDataBases = nlohmann::json::array();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Reads the rows from a table text (an array of rows); false, with a log line, when it is not one.
  bool LoadRows(const std::string& text);
  // The checks over the loaded rows, then the task checks.
  void CheckAll();
  // True when `ItemID` is a row of the table; otherwise logs noteCheck + "Invalid ItemID " + ItemID.
  bool CheckValidDataBase(const std::string& ItemID, const std::string& noteCheck) const;
};
