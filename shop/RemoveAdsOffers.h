#pragma once
// The remove-ads offers live with the ad front.
#include "ads/RemoveAds.h"
