#pragma once
// Where the ad client puts a banner on the screen.

namespace admob {

enum class AdPosition { Top, Bottom };

}  // namespace admob
