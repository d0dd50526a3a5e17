#include "game/scenario/ChapterStart.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefabs.h"
#include "platform/scenario/TitleView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/UiSound.h"

engine::Routine ChapterStart::Show(std::int32_t chapterNo) {
    IsWait = true;
    const bool known = chapterNo >= 0 &&
                       static_cast<std::size_t>(chapterNo) < BannerTemplates.size() &&
                       !BannerTemplates[static_cast<std::size_t>(chapterNo)].empty();
    engine::GameObject* banner =
        known ? engine::Prefabs::Instantiate(BannerTemplates[static_cast<std::size_t>(chapterNo)],
                                             CanvasObject->transform())
              : nullptr;
    if (!banner) {
        // Without a banner nothing would ever end the wait and the chapter would hang at its
        // first line: say so and let the script go on.
        engine::Debug::LogError(std::string(kLog) + " no banner for chapter " +
                                std::to_string(chapterNo));
        IsWait = false;
        co_return;
    }
    Go = banner;
    ui::PlayUiSound("banner");
    while (IsWait) co_await engine::NextFrame();
}

void ChapterStart::Update() {
    if (!Go) {
        if (!title_) title_ = CanvasObject->GetComponentInChildren<scenario::TitleView>(true);
        if (title_) title_->Close();
        return;
    }
    auto* animator = Go->GetComponent<ui::Animator>();
    if (!animator) {
        // Same as a missing banner: a banner that cannot tell its end is taken down at once.
        engine::Debug::LogError(std::string(kLog) + " the banner '" + Go->name() +
                                "' has no animator");
    } else if (animator->GetCurrentAnimatorStateInfo(0).normalizedTime <= 1.0f) {
        return;
    }
    engine::Object::Destroy(Go.Get());
    Go = nullptr;
    IsWait = false;
}
