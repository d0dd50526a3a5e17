#include "game/scenes/EndRollScene.h"

#include <memory>

#include "game/scenes/EndRollManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr const char* kCredits =
    "雾港谜案\n\n\n"
    "剧本\n雾港推理研究会\n\n"
    "美术\n洋馆画室\n\n"
    "音乐\n雨夜乐团\n\n"
    "程序\nVelmira 开发组\n\n\n"
    "感谢游玩";

constexpr float kTextHeight = 900;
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
