/*
 * Feeds hand-made SDL events to a window loop over a hidden, software-drawn window and checks what
 * reaches the game and the pixels. Tests send events through the SDL queue and PumpEvents or
 * straight into HandleEvent, then step the runtime so that components and input state catch up.
 * The WindowTargetTest cases need no window and check the opening size and the process
 * environment.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/render/WindowLoop.h"
#include "platform/render/WindowTarget.h"
#include "platform/ui/Button.h"

namespace {

using namespace rendertest;

class Lifecycle : public engine::Component {
public:
    explicit Lifecycle(std::vector<std::string>* journal) : journal_(journal) {}
    void OnApplicationPause(bool paused) override {
        journal_->push_back(paused ? "pause" : "resume");
    }
    void OnApplicationFocus(bool focused) override {
        journal_->push_back(focused ? "focus" : "blur");
    }
    void OnApplicationQuit() override { journal_->push_back("quit"); }

private:
    std::vector<std::string>* journal_;
};

// A software window (the dummy video driver has nothing else) of the default size.
class WindowLoopTest : public ::testing::Test {
protected:
    WindowLoopTest() {
        ui::AudioBackend::Install(std::make_shared<ui::SilentAudioBackend>());
        render::WindowTarget::Options options;
        options.width = 540;
        options.height = 960;
        options.presenter = render::WindowTarget::Presenter::Software;
        options.hidden = true;
        renderer = render::Renderer::Windowed(options);
        renderer->Attach(runtime);
        loop = std::make_unique<render::WindowLoop>(runtime, *renderer);
        // Drops whatever opening the window queued, so that a later pump or Run starts with an
        // empty queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~WindowLoopTest() override {
        // The reverse of construction: the loop goes before the renderer it was built on, and both
        // go while the runtime member is still alive.
        loop.reset();
        renderer.reset();
        ui::AudioBackend::Install(nullptr);
    }

    SDL_Event WindowEvent(SDL_WindowEventID id) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = renderer->window()->windowId();
        e.window.event = static_cast<Uint8>(id);
        return e;
    }
    // The which field names the source device; SDL_TOUCH_MOUSEID there marks a press that SDL made
    // up from a touch.
    SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) const {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = renderer->window()->windowId();
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // Press and release are both queued before one pump, so no frame runs between them; the two
    // frames afterwards let the button's handler run before the caller checks its counter.
    void Click(int x, int y) {
        SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, x, y);
        SDL_Event up = Mouse(SDL_MOUSEBUTTONUP, x, y);
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
        loop->PumpEvents();
        runtime.RunFrames(2);
    }

    engine::Runtime runtime;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<render::WindowLoop> loop;
};

TEST_F(WindowLoopTest, AResizedWindowKeepsItsBarsAndAClickReachesTheButtonUnderIt) {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    auto* go = engine::GameObject::Create("Button", canvas);
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->SetFixed({0, 0}, {100, 60});
    rt->anchoredPosition({100, 100});
    go->AddComponent<ui::Image>()->color(ui::Color::red());
    int clicks = 0;
    go->AddComponent<ui::Button>()->onClick.AddListener([&clicks] { ++clicks; });
    runtime.Step();

    renderer->window()->Resize(1000, 600);  // wider than the design: bars left and right
    loop->PumpEvents();
    // The comma operator makes the step come first, so the capture holds a frame drawn at the new
    // size.
    auto frame = (runtime.Step(), renderer->Capture());
    ASSERT_EQ(frame->width(), 1000);
    ASSERT_EQ(frame->height(), 600);

    // The design area is 600 / 1136 of its size, centred: the button's centre (150, 130) lands at
    const float s = 600.0f / 1136.0f;
    // With s about 0.528 the design is 338 px wide and starts at x = 331, so the centre falls on
    // pixel (410, 68).
    const int cx = static_cast<int>((1000 - 640 * s) / 2 + 150 * s);
    const int cy = static_cast<int>(130 * s);
    EXPECT_TRUE(Near(frame->GetPixel(cx, cy), kRed));
    EXPECT_TRUE(Near(frame->GetPixel(100, 300), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(900, 300), kBlack));
    // What the window itself shows.
    SDL_Surface* shown = SDL_GetWindowSurface(renderer->window()->window());
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->w, 1000);
    // Drawn straight into it: the frame is in memory once.
    EXPECT_EQ(renderer->window()->frame(), shown);
    Uint8 r = 0, g = 0, b = 0;
    // The pitch counts bytes per row, so dividing by 4 gives an index of 32-bit pixels. SDL_GetRGB
    // decodes through the surface's own format, so no channel order is assumed.
    SDL_GetRGB(static_cast<const Uint32*>(shown->pixels)[cy * shown->pitch / 4 + cx], shown->format,
               &r, &g, &b);
    EXPECT_TRUE(Near({r, g, b, 255}, kRed));

    Click(cx, cy);
    EXPECT_EQ(clicks, 1);
    // Where the button was before the resize is a bar now.
    Click(static_cast<int>(150 * 540.0f / 640.0f), static_cast<int>(130 * 540.0f / 640.0f));
    // That click lands at (126, 109), left of the design area's edge at x = 331, so the count
    // stays at 1.
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowLoopTest, WindowEventsBecomeLifecycleReportsOncePerChange) {
    std::vector<std::string> journal;
    engine::GameObject::Create("App")->AddComponent<Lifecycle>(&journal);
    runtime.Step();

    // The second FOCUS_LOST changes nothing, and HIDDEN after MINIMIZED is still the same pause,
    // so six events give four entries.
    for (auto id :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
          SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        loop->HandleEvent(WindowEvent(id));
        runtime.Step();
    }
    SDL_Event other = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Focus has just been regained, so a loss accepted from this foreign id would add a second
    // blur.
    other.window.windowID += 1000;
    loop->HandleEvent(other);
    runtime.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    EXPECT_FALSE(runtime.quitRequested());
    loop->HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    runtime.Step();
    EXPECT_TRUE(runtime.quitRequested());
    EXPECT_EQ(journal.back(), "quit");
}

TEST_F(WindowLoopTest, TouchesArriveInDesignCoordinatesAndEmulatedMouseEventsAreDropped) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 987654;
    // SDL gives finger positions as fractions of the window: 0.5 x 540 = 270 and 0.25 x 960 = 240,
    // the same spot as the mouse events here.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    loop->HandleEvent(e);
    loop->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
    runtime.Step();
    ASSERT_EQ(ui::Input::touchCount(), 1);
    const ui::Touch t = ui::Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    // 540 x 960 shows the design at 540 / 640, centred with 0.75 px bars above and below.
    EXPECT_NEAR(t.position.x, 320, 0.5f);
    EXPECT_NEAR(t.position.y, (240 - 0.75f) * 640.0f / 540.0f, 0.5f);

    e.type = SDL_FINGERUP;
    loop->HandleEvent(e);
    runtime.RunFrames(2);
    EXPECT_EQ(ui::Input::touchCount(), 0);
    EXPECT_FALSE(ui::Input::GetMouseButton(0));

    // No finger is down now, so the device id alone must get this press dropped; the same press
    // from device 0 goes through.
    loop->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
    runtime.Step();
    EXPECT_FALSE(ui::Input::GetMouseButton(0));
    loop->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240));
    runtime.Step();
    EXPECT_TRUE(ui::Input::GetMouseButton(0));
}

TEST_F(WindowLoopTest, RunStepsFramesUntilTheGameQuits) {
    std::vector<std::string> journal;
    engine::GameObject::Create("App")->AddComponent<Lifecycle>(&journal);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued before Run, which would otherwise keep stepping with nothing to end it.
    SDL_PushEvent(&quit);
    EXPECT_EQ(loop->Run(), 0);
    EXPECT_TRUE(runtime.quitRequested());
    EXPECT_EQ(journal, (std::vector<std::string>{"quit"}));
    EXPECT_GE(renderer->framesDrawn(), 1u);
}

TEST(WindowTargetTest, TheWindowOpensAtTheDefaultSizeWhenItFitsTheDisplayAndSmallerWhenNot) {
    struct Case {
        SDL_Rect usable;
        SDL_Point size;
    } cases[] = {
        {{0, 0, 1920, 1080}, {540, 960}},  // 960 fits in 0.9 x 1080
        {{0, 0, 720, 1280}, {540, 960}},   // the virtual display of the notes
        {{0, 0, 1280, 720}, {365, 648}},   // nine tenths of the height
        {{0, 0, 500, 2000}, {450, 800}},   // nine tenths of the width
        {{0, 0, 200, 200}, {180, 320}},    // never below the minimum
    };
    // The size keeps the 540:960 shape: for 1280 x 720 the height is 0.9 x 720 = 648 and the width
    // 364.5, rounded to 365. For 200 x 200 the minimum wins although it is taller than the
    // display.
    for (const auto& c : cases) {
        const SDL_Point p = render::WindowTarget::FitToDisplay(c.usable);
        EXPECT_EQ(p.x, c.size.x) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(p.y, c.size.y) << c.usable.w << "x" << c.usable.h;
    }
}

TEST(WindowTargetTest, TheComposeTableIsEmptiedUnlessThePlayerNamedOne) {
    const char* saved = std::getenv("XCOMPOSEFILE");
    // Copied at once, since changing the environment may invalidate the pointer that getenv
    // returned.
    const std::string kept = saved ? saved : "";
    unsetenv("XCOMPOSEFILE");
    render::WindowTarget::PrepareProcess();
    EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/dev/null");
    setenv("XCOMPOSEFILE", "/home/player/.XCompose", 1);
    render::WindowTarget::PrepareProcess();
    EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/home/player/.XCompose");
    // The environment belongs to the whole process, so the variable goes back to its old value, or
    // to being unset, for later tests.
    if (saved) {
        setenv("XCOMPOSEFILE", kept.c_str(), 1);
    } else {
        unsetenv("XCOMPOSEFILE");
    }
}

}  // namespace
