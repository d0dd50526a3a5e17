#include "game/scenario/EndRollScene.h"

#include <iterator>
#include <memory>
#include <string>

#include "game/scenario/NextButton.h"
#include "game/scenes/EndRollManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Who made the game and with what, one card at a time. Everything told, drawn and played here
// was made by this project; the tools and fonts are free software that Debian ships, named with
// their licences.
constexpr const char* kCards[] = {
    "雾港谜案\n\nVELMIRA",
    "故事与剧本\n\nVelmira 开发组\n\n雾港的雨夜、青丘村的狐神、\n奥尔瓦尼的迷宫，皆为原创",
    "美术\n\nVelmira 开发组\n\n背景、人物、横幅与资料\n由本项目的 SVG 生成器绘制",
    "音乐与音效\n\nVelmira 开发组\n\n以 ABC 记谱作曲\n音效由 SoX 合成",
    "程序\n\nVelmira 开发组\n\nC++20",
    "使用的工具\n\nSDL2 · SDL2_ttf\nSDL2_image · SDL2_mixer\nFreeType · fontconfig\n\n"
    "librsvg · abcmidi · FluidSynth\nvorbis-tools · SoX",
    "字体与音色\n\nNoto Sans CJK · Noto Serif CJK\nSIL Open Font License 1.1\n\n"
    "FluidR3_GM 音色库\nMIT 许可",
    "感谢游玩",
};
constexpr int kCardCount = static_cast<int>(std::size(kCards));
constexpr float kCardSeconds = EndRollScene::kRollSeconds / kCardCount;
constexpr float kFadeSeconds = 0.8f;

constexpr const char* kShowNextMessage = "ShowNext";

std::string CardName(int i) { return "Card" + std::to_string(i); }

// Each card fades in, stays and fades out in its own slice of the roll, so only one is ever
// on screen and every one lies wholly inside it.
std::shared_ptr<ui::AnimatorController> RollController() {
    using ui::Keyframe;
    auto controller = std::make_shared<ui::AnimatorController>();
    auto& roll = controller->AddLayer("Base Layer").AddState("Roll", EndRollScene::kRollSeconds);
    for (int i = 0; i < kCardCount; ++i) {
        const float from = i * kCardSeconds, to = from + kCardSeconds;
        roll.tracks.push_back({CardName(i),
                               ui::TrackProperty::Alpha,
                               {Keyframe::Alpha(0, 0), Keyframe::Alpha(from, 0),
                                Keyframe::Alpha(from + kFadeSeconds, 1),
                                Keyframe::Alpha(to - kFadeSeconds, 1), Keyframe::Alpha(to, 0)}});
    }
    // Once the last card is in, a press need not wait for the roll to end.
    roll.events.push_back(
        {.time = (kCardCount - 1) * kCardSeconds + kFadeSeconds, .functionName = kShowNextMessage});
    return controller;
}

}  // namespace

void EndRollScene::Build(engine::Scene&) {
    auto* root = engine::GameObject::Create("EndRollCanvas");
    ui::RectTransform::GetOrAdd(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(kSortingOrder);
    // Nothing of the finished story below takes a press or a key while the names roll, and Back
    // does not cut them short: they end in the title by themselves.
    root->AddComponent<ui::Modal>()->onBack = [] {};

    auto* background = engine::GameObject::Create("Background", root);
    ui::RectTransform::GetOrAdd(background)->SetStretch();
    background->AddComponent<ui::Image>()->color(ui::Color::black());

    for (int i = 0; i < kCardCount; ++i) {
        auto* card = engine::GameObject::Create(CardName(i), root);
        ui::RectTransform::PlaceCentered(card, {320, 540}, {600, 700});
        card->AddComponent<ui::CanvasGroup>()->alpha(0);
        auto* text = card->AddComponent<ui::Text>();
        text->text(kCards[i]);
        text->fontSize(34);
        text->color(ui::Color(0.93f, 0.89f, 0.80f, 1));
        text->alignment(ui::TextAnchor::MiddleCenter);
        text->raycastTarget(false);
    }

    // Under the last card, and with it, the way on to the title at a press anywhere.
    auto* next = engine::GameObject::Create("Next", root);
    ui::RectTransform::PlaceCentered(next, {320, 960}, {600, 50});
    auto* hint = next->AddComponent<ui::Text>();
    hint->text(kNextHint);
    hint->fontSize(26);
    hint->color(ui::Color(0.55f, 0.55f, 0.6f, 1));
    hint->alignment(ui::TextAnchor::MiddleCenter);
    hint->raycastTarget(false);
    next->AddComponent<NextButton>()->SceneName = EndRollManager::kTitleScene;
    next->SetActive(false);

    auto* animator = root->AddComponent<ui::Animator>();
    animator->runtimeAnimatorController(RollController());
    auto* manager = root->AddComponent<EndRollManager>();
    manager->_animator = animator;
    engine::Ref<engine::GameObject> nextRef(next);
    manager->RegisterMessageHandler(kShowNextMessage, [nextRef](const std::string&) {
        if (nextRef) nextRef->SetActive(true);
    });
}

void EndRollScene::Register() { engine::SceneManager::RegisterScene(kName, Build); }
