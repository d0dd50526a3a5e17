#pragma once
// A send-message command as the game receives it. The receiver may raise `isWait` to hold the
// script; the script goes on once it is false after an "OnWait" call.

#include <string>

namespace scenario {

struct SendMessageCommand {
    std::string name;      // the command's first argument
    std::string argument;  // its second argument, empty when the script gave none
    bool isWait = false;   // starts as the script says (wait=true), false otherwise
    std::string file;      // where the script sent it, for the receiver's own error lines
    int line = 0;
};

}  // namespace scenario
