#pragma once
// Builds the scenario engine's screens as an ordinary widget tree on a canvas of their own:
// stage, main game view (message window, choices, menu, history), title view and loading view,
// each wired to the engine. Everything is found by the headless driver like any other widget:
// the menu's captions, the choices' texts, the window at "ScenarioCanvas/MainGame/MessageWindow".

#include "platform/engine/GameObject.h"

namespace ui {
class Canvas;
}

namespace scenario {

class BacklogView;
class ChoiceView;
class LoadingView;
class MainGameView;
class MessageWindow;
class ScenarioEngine;
class ScenarioMenu;
class StageView;
class TitleView;

class ScenarioUi {
public:
    static constexpr const char* kCanvasName = "ScenarioCanvas";
    static constexpr const char* kLoadingText = "加载中……";
    // The history's own canvas, drawn this far above the scenario's.
    static constexpr const char* kBacklogCanvasName = "BacklogCanvas";
    static constexpr int kBacklogSortingOffset = 60;

    ui::Canvas* canvas = nullptr;
    StageView* stage = nullptr;
    MainGameView* mainGame = nullptr;
    MessageWindow* message = nullptr;
    ChoiceView* choices = nullptr;
    ScenarioMenu* menu = nullptr;
    BacklogView* backlog = nullptr;
    TitleView* title = nullptr;
    LoadingView* loading = nullptr;

    // Builds the screens under `parent` (a new root when null). The title view starts open and
    // the main game view closed, as before a story starts; the loading view starts hidden.
    static ScenarioUi Build(ScenarioEngine& engine, engine::GameObject* parent = nullptr, int sortingOrder = 0);
};

}  // namespace scenario
