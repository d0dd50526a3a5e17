#pragma once
// The three kinds of advertisement the simulated networks serve.

#include <optional>
#include <string>

namespace admob {

enum class AdKind { Banner, Interstitial, Video };

// "banner", "interstitial", "video".
const char* AdKindName(AdKind kind);
std::optional<AdKind> ParseAdKind(const std::string& name);

}  // namespace admob
