#include "game/scenario/StoryScene.h"

#include "game/scenario/PlatformScenarioLink.h"
#include "game/scenario/ScenarioMessageReceiver.h"
#include "game/scenes/CallScenario.h"
#include "game/scenes/ChangeScene.h"
#include "game/scenes/SpineContent.h"
#include "game/state/GameSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/scenario/LoadingView.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioLoader.h"
#include "platform/scenario/ScenarioUi.h"
#include "platform/scenario/TitleView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

void StoryScene::Build(engine::Scene&) {
    engine::GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    game::AddGameManager();
    game::AddFader(0);

    auto* dialogCanvas = engine::GameObject::Create(kDialogCanvas);
    ui::RectTransform::GetOrAdd(dialogCanvas);
    dialogCanvas->AddComponent<ui::Canvas>()->sortingOrder(kDialogSortingOrder);

    auto* engineObject = engine::GameObject::Create("ScenarioEngine");
    auto* player = engineObject->AddComponent<scenario::ScenarioEngine>();
    auto* loader = engineObject->AddComponent<scenario::ScenarioLoader>();
    scenario::ScenarioUi views = scenario::ScenarioUi::Build(*player);
    loader->Engine = player;
    loader->Loading = views.loading;

    auto* receiverObject = engine::GameObject::Create(kReceiverObject);
    player->MessageTarget = receiverObject;
    auto* link = receiverObject->AddComponent<PlatformScenarioLink>();
    link->engine = player;
    link->_enginStarter = loader;
    link->_title = views.title;
    link->_loadWait = views.loading;
    auto* changer = receiverObject->AddComponent<ChangeScene>();
    auto* receiver = receiverObject->AddComponent<ScenarioMessageReceiver>();
    receiver->engine = link;
    receiver->ChangeSceneComponent = changer;

    auto* starter = engine::GameObject::Create("CallScenario")->AddComponent<CallScenario>();
    starter->Engine = player;
    starter->Title = views.title;
    starter->MainGame = views.mainGame;
}

void StoryScene::Register() { engine::SceneManager::RegisterScene(GameSettings::GameSceneName, Build); }
