#pragma once
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"

// Sends a bus message that carries nothing.
inline void SendBoardMessage(PimMessageType type) { MessageManager::Instance()->SendMessage(Message(type)); }
