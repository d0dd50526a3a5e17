#pragma once
// Implemented by the game's components that take the scenario's send-message commands. The
// engine calls every receiver on the object the scene names: "OnDoCommand" once when the command
// runs, then "OnWait" straight away and once a frame while the command keeps waiting.

#include "platform/scenario/SendMessageCommand.h"

namespace scenario {

class SendMessageReceiver {
public:
    virtual ~SendMessageReceiver() = default;
    virtual void OnDoCommand(SendMessageCommand& command) = 0;
    virtual void OnWait(SendMessageCommand& command) = 0;
};

}  // namespace scenario
