/*
 * Checks that the safe area is the 640 x 1136 design area less the active reserved strips, and
 * that a fitted panel follows it. Strips are added, hidden and destroyed while the area is read
 * back. The panel test needs a frame after a change, because refitting happens in the layout pass.
 */
#include "UiTestSupport.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/SafeArea.h"

using engine::GameObject;
using ui::Rect;
using ui::SafeArea;

namespace {

class SafeAreaTest : public uitest::UiTest {
protected:
    // A reserved strip like the ad layer's banner: full width at the bottom or the top.
    GameObject* Strip(bool top, float height) {
        auto* go =
            MakeRect("Strip", MakeCanvas("Banner", 31000), 0, top ? 0 : 1136 - height, 640, height);
        go->AddComponent<ui::Image>();
        go->AddComponent<ui::SafeAreaReserve>();
        return go;
    }
};

TEST_F(SafeAreaTest, FollowsTheReservedStripsAsTheyComeAndGo) {
    uitest::ExpectRect(SafeArea::Get(), {0, 0, 640, 1136});
    GameObject* bottom = Strip(false, 100);
    uitest::ExpectRect(SafeArea::Get(), {0, 0, 640, 1036});
    GameObject* top = Strip(true, 60);
    // Both strips count: 1136 - 100 - 60 = 976, starting below the top one.
    uitest::ExpectRect(SafeArea::Get(), {0, 60, 640, 976});
    bottom->SetActive(false);
    uitest::ExpectRect(SafeArea::Get(), {0, 60, 640, 1076});
    engine::Object::Destroy(top);
    // The destroyed strip is given a frame to go away, while hiding one shows at once.
    runtime.Step();
    uitest::ExpectRect(SafeArea::Get(), {0, 0, 640, 1136});
}

TEST_F(SafeAreaTest, AFittedPanelKeepsItsBottomButtonAboveTheBanner) {
    GameObject* canvas = MakeCanvas();
    GameObject* safe = ui::SafeAreaFitter::Create(canvas);
    auto* back = MakeButton("Back", safe, 0, 0, 300, 70, "返回标题");
    // Centred at the bottom: x is (640 - 300) / 2 = 170 and y is 1136 - 20 - 70 = 1046. The 100
    // strip later lifts it to 946.
    ui::anchors::Pin(back->gameObject(), ui::anchors::kBottom, {0, -20}, {300, 70});
    runtime.Step();
    uitest::ExpectRect(ui::RectTransform::PlacementOf(*back->gameObject()).world(),
                       {170, 1046, 300, 70});

    Strip(false, 100);
    runtime.Step();  // the layout pass refits
    uitest::ExpectRect(ui::RectTransform::PlacementOf(*back->gameObject()).world(),
                       {170, 946, 300, 70});
}

}  // namespace
