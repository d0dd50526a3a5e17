/*
 * Checks a component that copies its object's local placement into its own fields on each frame.
 * One test moves a plain object between frames, the other adds the size and rectangle of a
 * RectTransform.
 */
#include "framework/LocalPositionPrinter.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/RectTransform.h"

using com::quennel::lumora::LocalPositionPrinter;

TEST(LocalPositionPrinterTest, MirrorsThePlacementEveryFrame) {
    engine::Runtime runtime;
    auto* go = engine::GameObject::Create("probe");
    auto* printer = go->AddComponent<LocalPositionPrinter>();
    go->transform()->localPosition = {1, 2, 3};
    go->transform()->localScale = {2, 2, 1};
    runtime.Step();
    EXPECT_EQ(printer->LocalPosition, (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(printer->LocalScale, (engine::Vector3{2, 2, 1}));
    EXPECT_EQ(printer->RectSizeDelta, (engine::Vector2{})) << "no RectTransform: rect fields untouched";

    // A second move shows that the copy is repeated and not taken once at the start.
    go->transform()->localPosition = {4, 5, 6};
    runtime.Step();
    EXPECT_EQ(printer->LocalPosition, (engine::Vector3{4, 5, 6}));
}

TEST(LocalPositionPrinterTest, CopiesSizeDeltaAndRectangleOfARectTransform) {
    engine::Runtime runtime;
    auto* go = engine::GameObject::Create("widget");
    auto* rect = go->AddComponent<ui::RectTransform>();
    rect->sizeDelta({200, 80});
    // With an off-centre pivot, comparing the whole rectangle covers its position as well, while
    // width and height stay 200 and 80.
    rect->pivot({0, 1});
    auto* printer = go->AddComponent<LocalPositionPrinter>();
    runtime.Step();
    EXPECT_EQ(printer->RectSizeDelta, (engine::Vector2{200, 80}));
    EXPECT_EQ(printer->RectData, rect->rect());
    EXPECT_EQ(printer->RectData.width, 200);
    EXPECT_EQ(printer->RectData.height, 80);
}
