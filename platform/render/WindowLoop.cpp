/*
 * Turns SDL events into queued game input and lifecycle reports, and paces the runtime's frames.
 * Run drains the event queue, steps the runtime once and then blocks for an event, leaves the
 * pacing to vsync or sleeps until the next frame is due. The focus and minimised flags let a
 * change be reported once even when several events announce it, and the minimised flag also steers
 * the pacing. The finger map ties SDL's finger ids to small ones from touch down to touch up.
 */
#include "platform/render/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowTarget.h"
#include "platform/ui/Input.h"

namespace render {

namespace {

// Called while the constructor binds window_, so a renderer without a window throws before a null
// pointer could become a reference.
WindowTarget& WindowOf(Renderer& renderer) {
    if (!renderer.window())
        throw std::invalid_argument("the window loop needs a renderer that draws into a window");
    return *renderer.window();
}

// Gives -1 for the extra buttons, which HandleEvent then drops.
int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Keys without a counterpart become None, which HandleEvent drops for press and release alike, so
// no half of a pair is queued.
ui::KeyCode Key(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE:
            return ui::KeyCode::Space;
        case SDLK_RETURN:
            return ui::KeyCode::Return;
        case SDLK_KP_ENTER:
            return ui::KeyCode::KeypadEnter;
        // The Android back button arrives as Escape, as on phones.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return ui::KeyCode::Escape;
        case SDLK_BACKSPACE:
            return ui::KeyCode::Backspace;
        case SDLK_TAB:
            return ui::KeyCode::Tab;
        case SDLK_UP:
            return ui::KeyCode::UpArrow;
        case SDLK_DOWN:
            return ui::KeyCode::DownArrow;
        case SDLK_LEFT:
            return ui::KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return ui::KeyCode::RightArrow;
        case SDLK_PAGEUP:
            return ui::KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return ui::KeyCode::PageDown;
        case SDLK_LCTRL:
            return ui::KeyCode::LeftControl;
        case SDLK_RCTRL:
            return ui::KeyCode::RightControl;
        case SDLK_v:
            return ui::KeyCode::V;
        case SDLK_LSHIFT:
            return ui::KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return ui::KeyCode::RightShift;
        default:
            return ui::KeyCode::None;
    }
}

}  // namespace

WindowLoop::WindowLoop(engine::Runtime& runtime, Renderer& renderer)
    : runtime_(runtime), renderer_(renderer), window_(WindowOf(renderer)) {}

// Hands out a new id only when add is set, which HandleEvent does for a touch down. A move or lift
// of a finger that was not seen going down gets -1 and is dropped.
int WindowLoop::FingerIdOf(SDL_FingerID finger, bool add) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!add) return -1;
    // Small ids, lowest free first, as phones number their fingers.
    int id = 0;
    // Counts up from 0 until no finger holds the id: with 0 and 2 taken, the next finger gets 1.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& kv) { return kv.second == id; }))
        ++id;
    fingers_.emplace(finger, id);
    return id;
}

void WindowLoop::HandleEvent(const SDL_Event& e) {
    const Uint32 windowId = window_.windowId();
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            // Touches also arrive as emulated mouse events; the touch events already cover them.
            if (e.motion.which == SDL_TOUCH_MOUSEID || e.motion.windowID != windowId) return;
            // SDL reports the mouse in window units, which are not output pixels on a high-DPI
            // display.
            const SDL_FPoint p =
                window_.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            ui::Input::QueueMouseMove({p.x, p.y});
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.windowID != windowId) return;
            const int button = MouseButton(e.button.button);
            if (button < 0) return;
            const SDL_FPoint p =
                window_.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                ui::Input::QueueMouseDown({p.x, p.y}, button);
            } else {
                ui::Input::QueueMouseUp({p.x, p.y}, button);
            }
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.windowID != windowId) return;
            int x = 0, y = 0;
            // The wheel event is read only for its amounts, so the position comes from SDL's
            // current mouse state.
            SDL_GetMouseState(&x, &y);
            const SDL_FPoint p = window_.ToPixels(static_cast<float>(x), static_cast<float>(y));
            // With a flipped direction SDL's amounts have the opposite sign; the factor turns them
            // back, so 2 becomes -2.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            ui::Input::QueueWheel({p.x, p.y}, {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // A touch that SDL ties to no window carries the id 0 and is accepted as this
            // window's.
            if (e.tfinger.windowID != 0 && e.tfinger.windowID != windowId) return;
            // Finger positions are fractions of the window.
            const SDL_Point out = window_.outputSize();
            // Scaled by the output size directly, so ToPixels is not needed: 0.5 across an output
            // 1080 pixels wide is 540.
            const engine::Vector2 p{e.tfinger.x * static_cast<float>(out.x),
                                    e.tfinger.y * static_cast<float>(out.y)};
            const int id = FingerIdOf(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return;
            if (e.type == SDL_FINGERDOWN) {
                ui::Input::QueueTouchDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                ui::Input::QueueTouchMove(id, p);
            } else {
                ui::Input::QueueTouchUp(id, p);
                // The id is released only once its touch up is queued; the next finger down may
                // get the same number.
                fingers_.erase(e.tfinger.fingerId);
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL send repeated key downs; dropping them leaves one press for one
            // release.
            if (e.key.repeat) return;
            const ui::KeyCode key = Key(e.key.keysym.sym);
            if (key == ui::KeyCode::None) return;
            if (e.type == SDL_KEYDOWN) {
                ui::Input::QueueKeyDown(key);
            } else {
                ui::Input::QueueKeyUp(key);
            }
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.windowID == windowId) HandleWindowEvent(e.window);
            return;
        // A phone sends the app to the background and back without touching the window.
        case SDL_APP_DIDENTERBACKGROUND:
            // The flag is shared with the minimise and restore cases of HandleWindowEvent, so a
            // system that sends both kinds of event still reports one pause.
            if (!minimised_) engine::Application::ReportPause(true);
            minimised_ = true;
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            if (minimised_) engine::Application::ReportPause(false);
            minimised_ = false;
            return;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            engine::Application::ReportQuit();
            return;
        default:
            return;
    }
}

void WindowLoop::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // focused_ starts out true, so a first focus event for a fresh window reports nothing.
            if (!focused_) engine::Application::ReportFocus(true);
            focused_ = true;
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (focused_) engine::Application::ReportFocus(false);
            focused_ = false;
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!minimised_) engine::Application::ReportPause(true);
            minimised_ = true;
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (minimised_) engine::Application::ReportPause(false);
            minimised_ = false;
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // Input queued after this point is mapped with the new size.
            renderer_.SyncScreenSize();
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            window_.Exposed();
            return;
        case SDL_WINDOWEVENT_CLOSE:
            engine::Application::ReportQuit();
            return;
        default:
            return;
    }
}

void WindowLoop::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Compares the paint counter with the value Run noted just before the step, so the answer holds
// for that step only. While minimised the counter is passed over and the runtime alone decides.
double WindowLoop::IdleSeconds() const {
    // A frame that showed something new may be followed by more; only a still one rests.
    if (renderer_.framesPainted() != paintedBefore_ && !minimised_) return 0;
    return runtime_.IdleSeconds();
}

int WindowLoop::Run() {
    using Clock = std::chrono::steady_clock;
    // Converted once to the clock's own ticks, because the deadline below is a time point of that
    // clock and is advanced by whole ticks.
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    // Work posted from another thread wakes a loop that waits for events.
    static const Uint32 wakeEvent = SDL_RegisterEvents(1);
    // wakeEvent is static, so the lambda can use it without a capture. HandleEvent ignores the
    // event itself; its arrival is what ends SDL_WaitEventTimeout.
    engine::MainThreadQueue::SetWaker([] {
        SDL_Event e{};
        e.type = wakeEvent;
        SDL_PushEvent(&e);
    });
    auto next = Clock::now();
    while (!runtime_.quitRequested()) {
        PumpEvents();
        // Noted right before the step, so that IdleSeconds sees a difference only if this step
        // painted.
        paintedBefore_ = renderer_.framesPainted();
        runtime_.Step();
        // Without this test a step that quits could be followed by a long wait for an event before
        // the loop condition is read again.
        if (runtime_.quitRequested()) break;
        if (const double idle = IdleSeconds(); idle > 0) {
            // A game that rests before drawing anything still gets its window.
            if (!window_.shown()) {
                // Show only sets a request; the window is mapped when the frame is presented, so
                // the two calls belong together in this order.
                window_.Show();
                renderer_.Present();
            }
            const auto start = Clock::now();
            // SDL waits in steps of milliseconds; a day stands for "until an event comes".
            const double ms = std::min(idle * 1000.0, 86'400'000.0);
            SDL_Event e;
            // Rounding up turns 0.4 ms into 1 rather than 0, which would make the loop spin until
            // the time comes. The event that ends the wait has left SDL's queue, so it is handled
            // here; PumpEvents takes the others on the next round.
            if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(ms)))) HandleEvent(e);
            runtime_.ResumeAfterWait(Clock::now() - start);
            // The deadline restarts after a rest, else the time spent waiting would count as a
            // late frame.
            next = Clock::now();
            continue;
        }
        // Presenting has already waited for the display. Keeping next current means the cap starts
        // from now, not from an old deadline, once the window is minimised.
        if (window_.vsync() && !minimised_) {
            next = Clock::now();
            continue;
        }
        // Advanced from the last deadline instead of from now, so a sleep that ends 1 ms late
        // shortens the next one by 1 ms and the rate does not drift.
        next += frame;
        const auto now = Clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            next = now;  // a slow frame does not make the next ones rush
        }
    }
    // The loop waits for no more events, so work posted from here on need not push any.
    engine::MainThreadQueue::SetWaker({});
    return 0;
}

}  // namespace render
