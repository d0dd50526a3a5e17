#pragma once
// A developer's panel for trying the chart and the special screens without playing the story:
// whole arcs completed and unlocked, or the main arc's dead ends reached, each after a question.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class Unlock : public engine::Component {
public:
    static constexpr const char* kTestCanvasName = "Canvas-Test";
    static constexpr const char* kLabyrinthArc = "Orvani迷宫篇全部解锁并通关";
    static constexpr const char* kFoxArc = "狐神篇全部解锁并通关";
    static constexpr const char* kPieceArc = "碎片篇全部解锁并通关";
    static constexpr const char* kMainDeadEnds = "开启事件篇死路";
    static constexpr const char* kMainArc = "事件編全部解锁并通关";
    static constexpr const char* kYes = "是";
    static constexpr const char* kNo = "否";

    // Set in the scene; when empty, the object named kTestCanvasName is looked up once.
    engine::Ref<engine::Transform> _testCanvas;

    // Asks the five questions at once; each "是" applies its change and saves.
    void OnUnlockButton();
};
