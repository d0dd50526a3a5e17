/*
 * Hooks the widget system into three phases of a runtime's frame and remembers which runtimes have
 * it. The memory is a process-wide list of addresses, each with a weak token that lives as long as
 * the hooks do.
 */
#include "platform/ui/UiRuntime.h"

#include <memory>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayoutRebuilder.h"

namespace ui {

namespace {

// The hooks hold the token; when the runtime goes, its hooks go with it and the token expires,
// so a later runtime (even at the same address) is installed afresh.
struct Installation {
    const engine::Runtime* runtime;
    std::weak_ptr<int> token;
};

std::vector<Installation>& Installations() {
    static std::vector<Installation> list;
    return list;
}

}  // namespace

bool UiRuntime::IsInstalled(const engine::Runtime& runtime) {
    auto& list = Installations();
    // Expired entries must go before addresses are compared, or a new runtime at a reused address
    // would pass for an installed one.
    std::erase_if(list, [](const Installation& i) { return i.token.expired(); });
    for (const auto& i : list) {
        if (i.runtime == &runtime) return true;
    }
    return false;
}

void UiRuntime::Install(engine::Runtime& runtime) {
    if (IsInstalled(runtime)) return;
    auto token = std::make_shared<int>(0);
    // The resets come after the early return, so a repeated Install leaves pending input and focus
    // alone.
    Input::Reset();
    EventSystem::ResetPointers();
    Focus::Reset();
    runtime.AddHook(engine::FramePhase::PointerDispatch, [token] {
        const std::vector<InputEvent>& events = Input::BeginFrame();
        // Layout runs before dispatch so that presses are tested against current placements.
        LayoutRebuilder::RebuildAll();
        EventSystem::Process(events);
    });
    runtime.AddHook(engine::FramePhase::LateUpdate, [token] {
        Animator::AdvanceAll(engine::Time::deltaTime());
        Focus::AfterUpdate();
    });
    runtime.AddHook(engine::FramePhase::PreRender, [token] { LayoutRebuilder::RebuildAll(); });
    // The local token ends with this call, leaving the hooks as its owners.
    Installations().push_back({&runtime, token});
}

void UiRuntime::EnsureInstalled() {
    if (engine::Runtime* runtime = engine::Runtime::CurrentOrNull()) Install(*runtime);
}

}  // namespace ui
