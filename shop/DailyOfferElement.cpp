#include "shop/DailyOfferElement.h"

#include "engine/Log.h"

void DailyOfferElement::OnClickFreeBtn() {
  engine::Log::Info("daily offer free claim requested (shop not built yet): " + itemId);
}
