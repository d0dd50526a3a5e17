#pragma once
// What the game asks of the network with each load. The game sends empty requests: no keywords,
// no targeting.

namespace admob {

struct AdRequest {};

}  // namespace admob
