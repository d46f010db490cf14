#pragma once
#include <string>
#include <vector>

#include "foundation/KeyValue.h"
#include "shop/Pack.h"

// The event reward grant shared by the live-ops events: currencies to their balances, energy,
// coin and gem items by their amount tables, unlimited energy activated, other items into the
// reward queue. Earns are logged as "<currency>_earn_<source>". Does not save and opens no
// popup; returns the pack for the popup, which is opened as already granted.
Pack GrantEventRewards(const std::vector<KeyValue>& rewards, const std::string& source);

// Grants, then opens the reward popup with the pack.
Pack GrantEventRewardsAndShow(const std::vector<KeyValue>& rewards, const std::string& source);

// A reward text of the backend (a JSON object of reward key -> whole amount) as a reward list;
// empty when the text is not such an object.
std::vector<KeyValue> ParseRewardText(const std::string& text);
