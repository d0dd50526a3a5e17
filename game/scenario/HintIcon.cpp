#include "game/scenario/HintIcon.h"

#include "game/scenes/GameManager.h"
#include "game/screens/HintManager.h"
#include "game/state/DataManager.h"
#include "platform/ui/Image.h"

void HintIcon::Hide() {
    icon->color(HideColor);
    icon->raycastTarget(false);
}

void HintIcon::Show() {
    const auto& hints = GameManager::Storage().HintDataList;
    const std::int32_t n = DataManager::ChapterNumber;
    if (n < 0 || static_cast<std::size_t>(n) >= hints.size()) return;
    icon->color(ShowColor);
    icon->raycastTarget(true);
    // A scene without the hint viewer keeps the icon's picture; Instance has said it is missing.
    HintManager* manager = HintManager::Instance();
    if (!manager || manager->HintButtonImages.empty()) return;
    const auto& images = manager->HintButtonImages;
    icon->sprite(hints[static_cast<std::size_t>(n)].Level == 0 ? images.front() : images.back());
}
