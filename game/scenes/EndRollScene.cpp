#include "game/scenes/EndRollScene.h"

#include <memory>

#include "game/scenes/EndRollManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Who made the game and with what. Everything told, drawn and played here was made by this
// project; the tools and fonts are free software that Debian ships, named with their licences.
constexpr const char* kCredits =
    "雾港谜案\nVELMIRA\n\n\n"
    "故事与剧本\nVelmira 开发组\n"
    "雾港的雨夜、青丘村的狐神、\n奥尔瓦尼的迷宫，皆为原创\n\n"
    "美术\nVelmira 开发组\n"
    "背景、人物、横幅与资料\n由本项目的 SVG 生成器绘制\n\n"
    "音乐与音效\nVelmira 开发组\n"
    "以 ABC 记谱作曲，合成音效\n\n"
    "程序\nVelmira 开发组\nC++20\n\n\n"
    "使用的工具与素材\n\n"
    "SDL2 · SDL2_ttf\nSDL2_image · SDL2_mixer\n"
    "FreeType · fontconfig\n\n"
    "Noto Sans CJK · Noto Serif CJK\nSIL Open Font License 1.1\n\n"
    "FluidR3_GM 音色库\nMIT 许可\n\n"
    "librsvg · abcmidi · FluidSynth\nvorbis-tools · SoX\n\n\n"
    "感谢游玩";

constexpr float kTextHeight = 2400;
constexpr float kStartY = 1136 + kTextHeight / 2;  // just below the screen
constexpr float kEndY = -kTextHeight / 2;          // just above it

std::shared_ptr<ui::AnimatorController> RollController() {
    auto controller = std::make_shared<ui::AnimatorController>();
    auto& roll = controller->AddLayer("Base Layer").AddState("Roll", EndRollScene::kRollSeconds);
    roll.tracks.push_back({"Names",
                           ui::TrackProperty::Position,
                           {ui::Keyframe::Position(0, 320, kStartY),
                            ui::Keyframe::Position(EndRollScene::kRollSeconds, 320, kEndY)}});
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

    auto* names = engine::GameObject::Create("Names", root);
    auto* rt = ui::RectTransform::GetOrAdd(names);
    rt->SetFixed({0, 0}, {600, kTextHeight});
    rt->pivot({0.5f, 0.5f});
    rt->anchoredPosition({320, kStartY});
    auto* text = names->AddComponent<ui::Text>();
    text->text(kCredits);
    text->fontSize(34);
    text->color(ui::Color(0.93f, 0.89f, 0.80f, 1));
    text->alignment(ui::TextAnchor::MiddleCenter);
    text->raycastTarget(false);

    auto* animator = root->AddComponent<ui::Animator>();
    animator->runtimeAnimatorController(RollController());
    root->AddComponent<EndRollManager>()->_animator = animator;
}

void EndRollScene::Register() { engine::SceneManager::RegisterScene(kName, Build); }
