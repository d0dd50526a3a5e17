#pragma once
// Brings the framework up in the order the first scene's start-up component would: the system
// and its tracker, the checksummed store, the app-state binding, then advertising.

namespace game {

void StartFramework();

}  // namespace game
