#include "game/screens/ScreenChapters.h"

#include "game/screens/ScreenText.h"

std::optional<std::string> ScreenChapters::CorrectRouteLabel(std::int32_t n) {
    if (IsNormal(n)) return ScreenText::Format(kCorrectRouteLabel, {std::to_string(n)});
    auto fox = std::find(FoxChapters.begin(), FoxChapters.end(), n);
    if (fox == FoxChapters.end()) return std::nullopt;
    return ScreenText::Format(kFoxCorrectRouteLabel,
                              {std::to_string(fox - FoxChapters.begin() + 1)});
}
