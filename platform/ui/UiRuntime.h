#pragma once
// Ties the widget system to a runtime's frame loop: at pointer dispatch, input is applied, the
// layout runs and presses are dispatched; at LateUpdate, animators advance; before rendering,
// the layout runs again.
//
// Installing is automatic: the first Canvas, EventSystem, Animator or queued input event of a
// runtime installs it. Install() does the same explicitly and may be called any number of times.
// A new runtime starts with clean input and pointer state.

namespace engine {
class Runtime;
}

namespace ui {

class UiRuntime {
public:
    static void Install(engine::Runtime& runtime);
    // Installs on the current runtime, if there is one.
    static void EnsureInstalled();
    static bool IsInstalled(const engine::Runtime& runtime);
};

inline void Install(engine::Runtime& runtime) { UiRuntime::Install(runtime); }

}  // namespace ui
