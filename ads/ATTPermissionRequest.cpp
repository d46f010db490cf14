/*
 * Waits one frame and ends, with no permission asked for.
 */
#include "ads/ATTPermissionRequest.h"

engine::Routine ATTPermissionRequest::ShowATT() { co_await engine::NextFrame(); }
