/*
 * Checks which camera counts as the main one and what runs before cameras draw. The second test
 * places handlers that throw, work or are disabled on one camera and registers a callback, then
 * compares the journal with the clear requests the camera collected.
 */
#include "platform/ui/Camera.h"

#include "UiTestSupport.h"
#include "platform/engine/Debug.h"

using engine::GameObject;
using ui::Camera;

namespace {

// Clears the full screen to black and then gives the camera its own rect back. The journal must be
// set unless fail is, since the throw comes before the pointer is used.
class Letterbox : public engine::Component, public ui::IPreCullHandler {
public:
    std::vector<std::string>* journal = nullptr;
    bool fail = false;
    void OnPreCull() override {
        if (fail) throw std::runtime_error("pre-cull broke");
        journal->push_back("handler " + name());
        Camera* cam = Camera::main();
        ui::Rect saved = cam->rect();
        // A clear request keeps the viewport in force when it is made, so the rect is widened
        // before Clear and restored after.
        cam->rect({0, 0, 1, 1});
        cam->Clear(ui::Color::black());
        cam->rect(saved);
    }
};

class CameraTest : public uitest::UiTest {};

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCamera) {
    auto* off = GameObject::Create("Off")->AddComponent<Camera>();
    off->enabled(false);
    auto* main = GameObject::Create("Main Camera")->AddComponent<Camera>();
    auto* second = GameObject::Create("Second")->AddComponent<Camera>();
    second->depth(-1);
    EXPECT_EQ(Camera::main(), main);
    // The lower depth puts Second ahead in the list, yet it does not become the main camera.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{second, main}));
    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
}

TEST_F(CameraTest, PreCullRunsCallbacksThenHandlersAndSurvivesAFailingOne) {
    std::vector<std::string> journal;
    auto* go = GameObject::Create("Main Camera");
    auto* cam = go->AddComponent<Camera>();
    cam->rect({0.12f, 0, 0.75f, 1});
    auto* broken = go->AddComponent<Letterbox>();
    // The failing handler is added first, so the journal entry of the next one shows that the run
    // went on.
    broken->fail = true;
    auto* bars = go->AddComponent<Letterbox>();
    bars->journal = &journal;
    auto* disabled = go->AddComponent<Letterbox>();
    disabled->journal = &journal;
    disabled->enabled(false);
    int id = Camera::AddPreCullCallback([&](Camera& c) { journal.push_back("callback " + c.name()); });

    engine::LogCapture log;
    Camera::RunPreCullAll();
    // The callback holds a reference to the local journal, so it must be removed before the test
    // returns.
    Camera::RemovePreCullCallback(id);

    EXPECT_EQ(journal, (std::vector<std::string>{"callback Main Camera", "handler Main Camera"}));
    EXPECT_TRUE(log.Contains("pre-cull broke"));
    auto clears = cam->TakeClearRequests();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].viewport, (ui::Rect{0, 0, 1, 1}));
    EXPECT_EQ(cam->rect(), (ui::Rect{0.12f, 0, 0.75f, 1}));
    // Taking the requests also empties them, so a second call finds none.
    EXPECT_TRUE(cam->TakeClearRequests().empty());
}

}  // namespace
