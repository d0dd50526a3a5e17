#pragma once
// The frame loop. One Runtime exists at a time (the game, or a test); the engine's static
// facades (SceneManager, Time, Resources, Object::Destroy ...) act on it.
//
// One frame, in this order:
//   1. platform events: input, app pause/focus/quit, native messages, main-thread queue
//   2. pointer dispatch (hook)
//   3. Start of components that have not started, in creation order
//   4. Update of active, enabled components, in creation order
//   5. routines waiting for a frame, seconds or a condition; stream timers (hook)
//   6. LateUpdate; animators (hook)
//   7. render (hook; camera pre-cull hooks first)
//   8. routines waiting for the end of the frame
//   9. deferred destroys, then the scene loads and unloads asked for

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"

namespace engine {

class Component;
class GameObject;
class Scene;

enum class FramePhase {
    PlatformEvents,
    PointerDispatch,
    Routines,  // after the routines of step 5
    LateUpdate,  // after the components' LateUpdate
    PreRender,
    Render,
    EndOfFrame,  // after the end-of-frame routines
    Count
};

enum class ClockKind { Fixed, Real };

struct RuntimeOptions {
    ClockKind clock = ClockKind::Fixed;
    std::filesystem::path assetRoot;  // empty: leave Resources' root as it is
    std::filesystem::path dataDir;    // empty: no player preferences file, no log file
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The running runtime; throws std::logic_error when there is none.
    static Runtime& Current();
    static Runtime* CurrentOrNull();

    static constexpr float kFixedStep = 1.0f / 60.0f;

    // Runs one frame. On the fixed clock it advances time by 1/60 s; on the real clock by the
    // wall time since the previous frame (capped at a third of a second).
    void Step();
    void RunFrames(int count);
    // Runs frames until at least `seconds` of game time have passed.
    void RunSeconds(double seconds);
    bool quitRequested() const { return quitRequested_; }

    // How long, in real seconds, the frame loop may wait for a platform event before the next
    // frame has something to do: 0 when it has work now, infinity when only an event can change
    // anything. Read between frames.
    double IdleSeconds() const;
    // Something that counts game time outside the routines (a countdown in Update, a timer
    // stream, a fade) asks for a frame within `seconds`; it asks again each frame it still counts.
    static void WakeWithin(double seconds);
    // The same for a count on the unscaled clock, which a stopped game time does not stop.
    static void WakeWithinUnscaled(double seconds);
    // The loop waited `slept` for an event: the next frame's delta covers that wait in full,
    // where a stall of the frame itself is capped.
    void ResumeAfterWait(std::chrono::steady_clock::duration slept) { idleCredit_ += slept; }
    ClockKind clock() const { return options_.clock; }
    const RuntimeOptions& options() const { return options_; }

    // Hooks that other layers (input, UI, streams, animators, renderer) attach to a phase.
    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);

    // A routine owned by the runtime itself (no component), e.g. for stream sources.
    Coroutine StartRoutine(Routine routine, std::function<void()> onFinished = {});
    Coroutine StartRoutine(Component* owner, Routine routine, std::function<void()> onFinished = {});
    void StopRoutine(const Coroutine& handle);
    void StopRoutinesOf(const Component* owner);
    std::size_t RunningRoutineCount() const;

    // Runs `call` as the engine runs every component call: an exception is logged as an error
    // naming `who`, and the frame goes on. True when it returned normally.
    static bool Guarded(const std::string& who, const std::function<void()>& call);

    // --- used by the engine's own classes ---
    Scene* SceneForNewObject(Scene* parentScene);
    Scene& SurvivorScene();
    // Lifecycle plumbing: a component joined an object, or its object became active/inactive.
    void OnComponentAttached(Component* component);
    void ActivateComponent(Component* component);
    void DeactivateComponent(Component* component);
    // While a scene or prefab builder runs, Awake/OnEnable wait until the builder has wired the
    // whole tree, as they would for objects read from a scene file.
    void BeginBuild();
    void EndBuild();
    void RequestDestroy(Object* object, float delay);
    void MoveToSurvivors(GameObject* root);
    std::vector<Scene*> LoadedScenes() const;  // load order, survivors' scene last
    void RequestLoad(const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op,
                     int delayFrames);
    void RequestUnload(const std::string& name, std::shared_ptr<AsyncOperation> op);
    Scene* activeScene() const { return activeScene_; }
    void activeScene(Scene* scene) { activeScene_ = scene; }
    // Runs `work` at the end of frame `frameCount() + frames` (phase 9), e.g. async completions.
    void ScheduleEndOfFrame(int frames, std::function<void()> work);
    void DeliverPause(bool paused);
    void DeliverFocus(bool focused);
    void DeliverQuit();
    void QueuePlatformEvent(std::function<void()> event);
    void RequestQuit() { quitRequested_ = true; }

private:
    void RunPhaseHooks(FramePhase phase);
    void RunStarts();
    void RunUpdates(bool late);
    void ResumeRoutines(bool endOfFrame);
    void ResumeTask(RoutineTask& task);
    void FlushDestroys();
    void FlushSceneRequests();
    void DrawNextFrame();
    void DestroyNow(Object* object);
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* component);
    void BuildScene(const std::string& name, LoadSceneMode mode);
    void UnloadScene(Scene* scene);
    void CompactComponents();
    template <class F>
    void ForEachLiveComponent(F&& f);

    RuntimeOptions options_;
    Runtime* previous_ = nullptr;
    bool quitRequested_ = false;

    std::vector<std::unique_ptr<Scene>> scenes_;  // load order
    std::unique_ptr<Scene> survivors_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    int nextSceneHandle_ = 1;

    std::vector<Component*> components_;  // creation order; compacted after destroys
    bool componentsDirty_ = false;
    std::vector<Component*> unstarted_;
    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingActivation_;

    struct PendingDestroy {
        std::shared_ptr<ObjectLife> life;
        Object* object;
        double at;  // game time; 0 = end of this frame
    };
    std::vector<PendingDestroy> destroys_;

    struct SceneRequest {
        bool load;
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
        int dueFrame;
    };
    std::vector<SceneRequest> sceneRequests_;

    struct Scheduled {
        int dueFrame;
        std::function<void()> work;
    };
    std::vector<Scheduled> scheduled_;

    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    int nextTaskId_ = 1;

    struct Hook {
        int id;
        // Shared so that running a hook holds it without copying (and allocating) it each frame.
        std::shared_ptr<const std::function<void()>> fn;
    };
    std::vector<Hook> hooks_[static_cast<int>(FramePhase::Count)];
    int nextHookId_ = 1;

    std::vector<std::function<void()>> platformEvents_;
    std::chrono::steady_clock::time_point startReal_;
    std::chrono::steady_clock::time_point lastReal_;
    bool firstFrame_ = true;
    std::chrono::steady_clock::duration idleCredit_{};
    double wakeWithin_ = 0;  // game seconds; asked for during the frame
    double wakeWithinUnscaled_ = 0;

    friend class SceneManager;
    friend class Time;
};

}  // namespace engine
