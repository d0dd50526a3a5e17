/*
 * Drives the engine frame by frame and owns its scenes, objects and running routines. Step
 * advances the clock, runs events, starts, updates, routines and hooks, and at the end handles the
 * destroys, scene requests and scheduled work queued meanwhile. Destroying first marks things
 * dead, and CompactComponents frees them later, so the raw pointers in the walked lists stay valid
 * during a frame. Building a scene or prefab holds back Awake and OnEnable until the outermost
 * build ends. IdleSeconds looks at the same queues and waits to tell how long the loop may rest.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

// The innermost runtime. A new one saves the one before it in previous_ and puts it back when
// destroyed, so nested runtimes must end in reverse order.
Runtime* current = nullptr;

// Runs one lifecycle call of a component, logging whatever it throws with the component's name.
template <class F>
void CallGuarded(Component* c, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogError(c->TypeName() + "." + what + " on '" + c->name() + "' threw: " + e.what());
    } catch (...) {
        Debug::LogError(c->TypeName() + "." + what + " on '" + c->name() + "' threw an unknown exception");
    }
}

// An OnDestroy may request further destroys, which get a pass of their own in the same frame. The
// limit keeps a chain that renews itself from hanging the frame; what is left waits for the next
// one.
constexpr int kMaxDestroyPasses = 8;

}  // namespace

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    previous_ = current;
    current = this;
    startReal_ = lastReal_ = std::chrono::steady_clock::now();
    // The clock and the application flags are static, so values from an earlier runtime would
    // carry over without this reset.
    Time::deltaTime_ = Time::unscaledDeltaTime_ = 0;
    Time::time_ = Time::unscaledTime_ = 0;
    Time::timeScale_ = 1;
    Time::frameCount_ = 0;
    Application::quitting_ = false;
    Application::paused_ = false;
    Application::focused_ = true;

    if (!options_.assetRoot.empty()) Resources::SetAssetRoot(options_.assetRoot);
    if (!options_.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.dataDir / "logs", ec);
        Application::persistentDataPath(options_.dataDir);
        // If the folder could not be created, no log file is set and start-up goes on.
        if (!ec) Debug::SetLogFile((options_.dataDir / "logs" / "velmira.log").string());
    }
    // Comes after the log file is set, so that warnings about a damaged store can reach it.
    PlayerPrefs::Load(options_.dataDir);

    // Kept outside scenes_, so loading a scene in Single mode, which empties scenes_, leaves these
    // objects alone.
    survivors_.reset(new Scene(SceneManager::kDontDestroyOnLoad, nextSceneHandle_++));
    survivors_->loaded_ = true;
    // Objects made before any scene load live in an untitled scene, as at an engine's start.
    scenes_.emplace_back(new Scene("", nextSceneHandle_++));
    scenes_.back()->loaded_ = true;
    activeScene_ = scenes_.back().get();
}

Runtime::~Runtime() {
    // Routine frames are destroyed before the scenes, while the objects their locals may refer to
    // still exist.
    for (auto& task : tasks_) task->stopped = true;
    tasks_.clear();
    while (!scenes_.empty()) {
        UnloadScene(scenes_.back().get());
    }
    if (survivors_) UnloadScene(survivors_.get());
    survivors_.reset();
    if (!options_.dataDir.empty()) Debug::SetLogFile("");
    // Put back last, because the OnDestroy calls during unloading may still ask for Current().
    current = previous_;
}

Runtime& Runtime::Current() {
    if (!current) throw std::logic_error("no engine runtime is running");
    return *current;
}

Runtime* Runtime::CurrentOrNull() { return current; }

bool Runtime::Guarded(const std::string& who, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        Debug::LogError(who + " threw: " + e.what());
    } catch (...) {
        Debug::LogError(who + " threw an unknown exception");
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Runtime::Step() {
    // Time
    float dt = kFixedStep;
    auto now = std::chrono::steady_clock::now();
    if (options_.clock == ClockKind::Real && !firstFrame_) {
        // The time since the last frame is capped at a third of a second, so a stall does not make
        // the game jump, but credited idle time counts in full. With 2.0 s passed and a credit of
        // 1.5 s, the remaining 0.5 s is capped to 0.333 s and dt becomes 1.833 s. The credit
        // cannot exceed the time that really passed.
        const auto credit = std::min(idleCredit_, now - lastReal_);
        dt = std::min(std::chrono::duration<float>(now - lastReal_ - credit).count(), 1.0f / 3.0f) +
             std::chrono::duration<float>(credit).count();
    }
    idleCredit_ = {};
    // Wake requests last for one frame: infinity means none, and whoever still needs one must ask
    // again during this frame.
    wakeWithin_ = wakeWithinUnscaled_ = std::numeric_limits<double>::infinity();
    firstFrame_ = false;
    lastReal_ = now;
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = dt;
    Time::deltaTime_ = dt * Time::timeScale_;
    Time::unscaledTime_ += dt;
    Time::time_ += Time::deltaTime_;

    // 1. platform events and work posted from other threads
    {
        // Moved out before the walk, so an event queued by a handler waits for the next frame
        // instead of changing the list being walked.
        auto events = std::move(platformEvents_);
        platformEvents_.clear();
        for (auto& e : events) Guarded("platform event", e);
    }
    MainThreadQueue::Drain();
    RunPhaseHooks(FramePhase::PlatformEvents);
    // 2. pointer dispatch
    RunPhaseHooks(FramePhase::PointerDispatch);
    // 3.-4.
    RunStarts();
    RunUpdates(false);
    // 5.
    ResumeRoutines(false);
    RunPhaseHooks(FramePhase::Routines);
    // 6.
    RunUpdates(true);
    RunPhaseHooks(FramePhase::LateUpdate);
    // 7.
    RunPhaseHooks(FramePhase::PreRender);
    RunPhaseHooks(FramePhase::Render);
    // 8.
    ResumeRoutines(true);
    RunPhaseHooks(FramePhase::EndOfFrame);
    // 9.
    FlushDestroys();
    FlushSceneRequests();
    {
        // Due work leaves the queue before any of it runs and keeps the order in which it was
        // scheduled. Work that schedules more work therefore adds to scheduled_ without disturbing
        // this walk, and the addition runs in the next frame at the earliest, even with a delay of
        // 0.
        std::vector<Scheduled> due;
        auto it = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                        [](const Scheduled& s) { return s.dueFrame > Time::frameCount(); });
        std::move(it, scheduled_.end(), std::back_inserter(due));
        scheduled_.erase(it, scheduled_.end());
        if (!due.empty()) DrawNextFrame();
        for (auto& s : due) Guarded("scheduled work", s.work);
    }
    // Quit is delivered once, after the rest of the frame. quitRequested_ then ends RunFrames and
    // RunSeconds.
    if (Application::quitting_ && !quitRequested_) {
        DeliverQuit();
        quitRequested_ = true;
    }
}

void Runtime::DrawNextFrame() {
    // This frame is drawn already: what changes after it (objects destroyed, scenes loaded or
    // unloaded, scheduled work) shows only in the next, which a resting loop must not skip.
    wakeWithinUnscaled_ = 0;
}

// The smallest request of the frame wins, and a negative one counts as 0. Seconds here are game
// time, which IdleSeconds converts by the time scale; WakeWithinUnscaled takes real seconds.
void Runtime::WakeWithin(double seconds) {
    if (current) current->wakeWithin_ = std::min(current->wakeWithin_, std::max(0.0, seconds));
}

void Runtime::WakeWithinUnscaled(double seconds) {
    if (current) current->wakeWithinUnscaled_ = std::min(current->wakeWithinUnscaled_, std::max(0.0, seconds));
}

// Returns the real seconds until something comes due: 0 asks for a frame at once, infinity means
// that nothing is waiting for time to pass.
double Runtime::IdleSeconds() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // Queued work forbids rest even when it is due some frames ahead, since frame numbers advance
    // only by running frames.
    if (firstFrame_ || quitRequested_ || !platformEvents_.empty() || MainThreadQueue::Pending() > 0 ||
        !pendingActivation_.empty() || !sceneRequests_.empty() ||
        !scheduled_.empty())
        return 0;
    // Components of inactive objects wait for their Start without needing frames.
    for (const Component* c : unstarted_) {
        if (c->IsAlive() && !c->started_ && c->awoken_ && c->isActiveAndEnabled()) return 0;
    }
    // Game seconds become real ones at the time scale; stopped game time never comes due.
    const double scale = Time::timeScale_;
    // At scale 0.5, 2 game seconds take 4 real ones. Time already reached gives 0 even at scale 0,
    // because that test comes first.
    auto real = [scale](double gameSeconds) {
        if (gameSeconds <= 0) return 0.0;
        return scale > 0 ? gameSeconds / scale : kNever;
    };
    double idle = std::min(real(wakeWithin_), wakeWithinUnscaled_);
    for (const auto& d : destroys_) {
        // An immediate destroy is stored with -1, so its difference is negative and real() gives
        // 0.
        idle = std::min(idle, d.at == 0 ? 0.0 : real(d.at - Time::time_));
    }
    const double realNow = Time::realtimeSinceStartup();
    for (const auto& task : tasks_) {
        if (task->stopped) continue;
        const RoutineWait& w = task->wait;
        switch (w.kind) {
            case WaitKind::Seconds: idle = std::min(idle, real(w.until - Time::time_)); break;
            case WaitKind::SecondsRealtime: idle = std::min(idle, std::max(0.0, w.until - realNow)); break;
            // Frames, the end of a frame and conditions are looked at every frame.
            default: return 0;
        }
        if (idle == 0) return 0;
    }
    return idle;
}

void Runtime::RunFrames(int count) {
    for (int i = 0; i < count && !quitRequested_; ++i) Step();
}

void Runtime::RunSeconds(double seconds) {
    double end = Time::time_ + seconds;
    // The small slack keeps float rounding from adding a frame to an exact multiple of the step.
    while (Time::time_ + 1e-9 < end && !quitRequested_) {
        double before = Time::time_;
        Step();
        if (Time::time_ == before && Time::timeScale_ == 0) break;  // paused game time never advances
    }
}

int Runtime::AddHook(FramePhase phase, std::function<void()> hook) {
    int id = nextHookId_++;
    // The shared pointer lets RunPhaseHooks keep a hook's function alive while the hook removes
    // itself or the list moves in memory.
    hooks_[static_cast<int>(phase)].push_back(
        {id, std::make_shared<const std::function<void()>>(std::move(hook))});
    return id;
}

void Runtime::RemoveHook(int id) {
    // Ids are unique across phases, so the caller need not name the phase but every list must be
    // searched.
    for (auto& list : hooks_) {
        for (auto& h : list) {
            if (h.id == id) h.fn = nullptr;  // compacted after the walk
        }
    }
}

void Runtime::RunPhaseHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    bool removed = false;
    // Walked by index because a hook may add to this list and move its storage. The size is read
    // again each round, so a hook added to the running phase still runs in this pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].fn) {
            removed = true;
            continue;
        }
        auto fn = list[i].fn;  // the hook may remove itself or add others
        Guarded("frame hook", *fn);
    }
    // The second look finds hooks that were removed during the walk at a place already passed.
    if (removed || std::any_of(list.begin(), list.end(), [](const Hook& h) { return !h.fn; })) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Hook& h) { return !h.fn; }), list.end());
    }
}

void Runtime::RunStarts() {
    if (unstarted_.empty()) return;
    std::vector<Component*> batch;
    // Components attached by a Start go into the emptied unstarted_ and get their own Start in a
    // later frame, so this loop ends even if each Start creates another component.
    batch.swap(unstarted_);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c->IsAlive() || c->started_) continue;
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            unstarted_.push_back(c);  // starts once it is first enabled and active
            continue;
        }
        // Set before the call, so a Start that throws is not tried again.
        c->started_ = true;
        CallGuarded(c, "Start", [c] { c->Start(); });
    }
}

void Runtime::RunUpdates(bool late) {
    // The count is fixed before the walk, so components attached by an Update wait. Destroyed ones
    // remain in the list until CompactComponents runs after the updates, which keeps both the
    // indexes and the pointers valid here.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->skipsFrameCalls_) continue;
        if (!c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_ || !c->life_->alive)
            continue;
        if (late) {
            CallGuarded(c, "LateUpdate", [c] { c->LateUpdate(); });
        } else {
            CallGuarded(c, "Update", [c] { c->Update(); });
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Components

void Runtime::OnComponentAttached(Component* component) {
    components_.push_back(component);
    unstarted_.push_back(component);
    // On an inactive object no call is made yet; the component just stays in unstarted_, where
    // RunStarts passes over it until it is awake and active.
    if (component->gameObject_->activeInHierarchy_) ActivateComponent(component);
}

void Runtime::ActivateComponent(Component* c) {
    if (!c->life_->alive || c->destroyPending_) return;
    // Inside a build the object tree is still incomplete, so activation is put off until EndBuild.
    if (buildDepth_ > 0) {
        pendingActivation_.emplace_back(c);
        return;
    }
    if (!c->awoken_) {
        c->awoken_ = true;
        CallGuarded(c, "Awake", [c] { c->Awake(); });
    }
    // Tested after Awake, which may have disabled the component, deactivated its object or
    // destroyed it. onEnableCalled_ pairs the calls: no second OnEnable without an OnDisable
    // between them.
    if (c->enabled_ && !c->onEnableCalled_ && c->gameObject_->activeInHierarchy_ && c->life_->alive) {
        c->onEnableCalled_ = true;
        CallGuarded(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void Runtime::DeactivateComponent(Component* c) {
    // The flag is cleared before the call, so a nested deactivation from within OnDisable does not
    // call it twice.
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        CallGuarded(c, "OnDisable", [c] { c->OnDisable(); });
    }
    // Comes after OnDisable, so a routine started there is stopped as well. It also applies to
    // components whose OnEnable was not called.
    StopRoutinesOf(c);
}

void Runtime::BeginBuild() { ++buildDepth_; }

void Runtime::EndBuild() {
    // Builds nest: a prefab made inside a scene builder raises the depth to 2, and its own end
    // brings it back to 1 and activates nothing. The end of the scene build then activates both.
    if (--buildDepth_ > 0) return;
    // Taken out first, since an Awake may build a prefab of its own, which fills and empties
    // pendingActivation_ again during this loop.
    auto pending = std::move(pendingActivation_);
    pendingActivation_.clear();
    for (auto& ref : pending) {
        Component* c = ref.Get();
        if (c && c->gameObject_->activeInHierarchy_) ActivateComponent(c);
    }
}

Scene* Runtime::SceneForNewObject(Scene* parentScene) {
    if (parentScene) return parentScene;
    // Comes before the active scene, so the root objects of an additive load land in the scene
    // being built although another one stays active.
    if (buildingScene_) return buildingScene_;
    if (activeScene_ && activeScene_->loaded_) return activeScene_;
    if (!scenes_.empty()) return scenes_.front().get();
    return survivors_.get();
}

Scene& Runtime::SurvivorScene() { return *survivors_; }

std::vector<Scene*> Runtime::LoadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(scenes_.size() + 1);
    for (const auto& s : scenes_) {
        if (s->loaded_) out.push_back(s.get());
    }
    if (survivors_) out.push_back(survivors_.get());
    return out;
}

void Runtime::MoveToSurvivors(GameObject* root) {
    Scene* from = root->scene_;
    if (from == survivors_.get()) return;
    std::vector<GameObject*> subtree;
    // Each scene owns its objects in a flat list, so children must be gathered and moved along
    // with their root.
    root->VisitSubtree(true, [&](const GameObject& go) { subtree.push_back(const_cast<GameObject*>(&go)); });
    std::unordered_set<GameObject*> moving(subtree.begin(), subtree.end());
    auto& objects = from->objects_;
    // Keep creation order in both scenes.
    auto it = std::stable_partition(objects.begin(), objects.end(),
                                    [&](const std::unique_ptr<GameObject>& go) { return !moving.count(go.get()); });
    for (auto m = it; m != objects.end(); ++m) {
        (*m)->scene_ = survivors_.get();
        // Only the ownership moves; the object keeps its address, so pointers to it held elsewhere
        // stay valid.
        survivors_->objects_.push_back(std::move(*m));
    }
    objects.erase(it, objects.end());
}

// ---------------------------------------------------------------------------------------------
// Routines

Coroutine Runtime::StartRoutine(Routine routine, std::function<void()> onFinished) {
    return StartRoutine(nullptr, std::move(routine), std::move(onFinished));
}

Coroutine Runtime::StartRoutine(Component* owner, Routine routine, std::function<void()> onFinished) {
    // An empty or finished routine yields a handle with id 0, for which valid() is false. An
    // inactive owner gives the same result, with an error logged.
    if (!routine.valid() || routine.done()) return {};
    if (owner && (!owner->gameObject_ || !owner->gameObject_->activeInHierarchy_)) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + owner->name() +
                        "' is inactive!");
        return {};
    }
    auto task = std::make_unique<RoutineTask>();
    task->id = nextTaskId_++;
    task->owner = owner;
    task->onFinished = std::move(onFinished);
    task->root = std::move(routine);
    // Must be set before the first resume: a wait stores its condition through this pointer, and
    // an awaited child copies it from its parent.
    task->root.handle().promise().task = task.get();
    task->leaf = task->root.handle();
    RoutineTask* raw = task.get();
    tasks_.push_back(std::move(task));
    // Runs the routine up to its first wait. It may start other routines and so grow tasks_, but
    // each task has its own allocation, which keeps the reference valid.
    ResumeTask(*raw);
    return Coroutine{raw->id};
}

void Runtime::ResumeTask(RoutineTask& task) {
    // While this is set, StopRoutine and its relatives only mark the task, since destroying a
    // coroutine that is executing is undefined behaviour. A routine that stopped itself is freed
    // below, once it has suspended.
    task.running = true;
    task.wait = {};
    task.leaf.resume();
    task.running = false;
    if (task.stopped) {
        task.root = Routine{};
        return;
    }
    if (!task.root.done()) return;
    // Copied out, because the promise that holds it is destroyed together with root.
    auto error = task.root.handle().promise().error;
    std::string who = task.owner ? task.owner->TypeName() + " on '" + task.owner->name() + "'" : "runtime";
    task.stopped = true;
    // The frame goes before the completion callback runs, so the routine's locals are already
    // destroyed when onFinished is called.
    task.root = Routine{};
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Debug::LogError("Coroutine of " + who + " threw: " + e.what());
        } catch (...) {
            Debug::LogError("Coroutine of " + who + " threw an unknown exception");
        }
        return;
    }
    if (task.onFinished) {
        auto done = std::move(task.onFinished);
        Guarded("coroutine completion of " + who, done);
    }
}

void Runtime::ResumeRoutines(bool endOfFrame) {
    // Routines started during this pass have already run to their first wait, so they are left for
    // a later one.
    const std::size_t n = tasks_.size();
    // One reading serves the whole pass, so real-time waits with the same end are resumed
    // together.
    const double realNow = Time::realtimeSinceStartup();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask& task = *tasks_[i];
        if (task.stopped || task.running) continue;
        const RoutineWait& w = task.wait;
        bool ready = false;
        if (endOfFrame) {
            ready = w.kind == WaitKind::EndOfFrame;
        } else if (w.kind != WaitKind::EndOfFrame && task.waitFrame < Time::frameCount()) {
            try {
                switch (w.kind) {
                    case WaitKind::None:
                    case WaitKind::NextFrame: ready = true; break;
                    // Game time is a sum of rounded steps and may fall a hair short of the target;
                    // without the slack such a wait would take one frame more.
                    case WaitKind::Seconds: ready = Time::time() + 1e-6 >= w.until; break;
                    case WaitKind::SecondsRealtime: ready = realNow >= w.until; break;
                    case WaitKind::Until: ready = w.predicate(); break;
                    case WaitKind::While: ready = !w.predicate(); break;
                    case WaitKind::EndOfFrame: break;
                }
            } catch (const std::exception& e) {
                Debug::LogError(std::string("Coroutine wait condition threw: ") + e.what());
                // A condition that throws ends its routine, as it would otherwise throw and be
                // logged again every frame.
                StopRoutine(Coroutine{task.id});
                continue;
            }
        }
        if (ready) ResumeTask(task);
    }
    // Stopped tasks are removed after the walk, which keeps the indexes steady. One that is still
    // running stays, because its ResumeTask call has yet to use it.
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [](const std::unique_ptr<RoutineTask>& t) { return t->stopped && !t->running; }),
                 tasks_.end());
}

void Runtime::StopRoutine(const Coroutine& handle) {
    for (auto& task : tasks_) {
        if (task->id == handle.id && !task->stopped) {
            task->stopped = true;
            // Destroying the root frame also destroys the children it awaits, since each awaiter
            // holds its child. A running task is left to ResumeTask.
            if (!task->running) task->root = Routine{};
        }
    }
}

void Runtime::StopRoutinesOf(const Component* owner) {
    for (auto& task : tasks_) {
        if (task->owner == owner && !task->stopped) {
            task->stopped = true;
            if (!task->running) task->root = Routine{};
        }
    }
}

std::size_t Runtime::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const std::unique_ptr<RoutineTask>& t) { return !t->stopped; }));
}

// ---------------------------------------------------------------------------------------------
// Destroying

void Runtime::RequestDestroy(Object* object, float delay) {
    if (delay <= 0) object->destroyPending_ = true;
    // A time of -1 marks an immediate destroy, due at the next flush. A delay of 0.5 asked for at
    // time 2.0 is stored as 2.5. The life record goes along so that the flush can test it before
    // touching the object pointer, whose memory may be gone by then.
    destroys_.push_back({object->life_, object, delay <= 0 ? -1.0 : Time::time() + delay});
}

void Runtime::FlushDestroys() {
    for (int pass = 0; pass < kMaxDestroyPasses && !destroys_.empty(); ++pass) {
        std::vector<PendingDestroy> due;
        auto it = std::stable_partition(destroys_.begin(), destroys_.end(), [](const PendingDestroy& d) {
            return d.at >= 0 && Time::time() + 1e-6 < d.at;
        });
        std::move(it, destroys_.end(), std::back_inserter(due));
        destroys_.erase(it, destroys_.end());
        if (due.empty()) break;
        DrawNextFrame();
        for (auto& d : due) {
            // All due objects are marked before the first is destroyed, so an OnDestroy cannot
            // activate the components of another one that is about to go: ActivateComponent
            // refuses marked components.
            if (d.life->alive) d.object->destroyPending_ = true;
        }
        for (auto& d : due) {
            // Tested again, since an earlier entry may have taken this object along as part of its
            // subtree, or the same object may have been requested twice.
            if (d.life->alive) DestroyNow(d.object);
        }
        // Memory is freed after the whole batch, so the pointers in it stay valid during the loop
        // above.
        CompactComponents();
    }
}

void Runtime::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Destroying the Transform of '" + c->name() + "' is not permitted; destroy the object instead.");
            // RequestDestroy may have set this mark; left in place, it would make
            // ActivateComponent ignore the Transform from then on.
            c->destroyPending_ = false;
            return;
        }
        DestroyComponentNow(c);
    }
}

void Runtime::DestroyComponentNow(Component* c) {
    if (!c->life_->alive) return;
    c->destroyPending_ = true;
    DeactivateComponent(c);
    // A component that was not woken gets no OnDestroy. It still counts as alive during both
    // OnDisable and OnDestroy and is marked dead afterwards.
    if (c->awoken_) CallGuarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    c->life_->alive = false;
    componentsDirty_ = true;
}

void Runtime::DestroyGameObjectNow(GameObject* go) {
    if (!go->life_->alive) return;
    std::vector<GameObject*> subtree;
    go->VisitSubtree(true, [&](const GameObject& g) { subtree.push_back(const_cast<GameObject*>(&g)); });
    for (GameObject* g : subtree) g->destroyPending_ = true;
    // Children go first, as their OnDestroy may still look at the parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        // Components go from last to first; the decrement inside the test ends the loop at 0
        // without wrapping the unsigned index.
        for (std::size_t i = g->components_.size(); i-- > 0;) {
            Component* c = g->components_[i].get();
            if (c->life_->alive) DestroyComponentNow(c);
        }
        g->life_->alive = false;
    }
    // Only the top of the subtree is unlinked, because it alone has a parent that lives on.
    if (Transform* parent = go->transform_->parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), go->transform_), siblings.end());
        go->transform_->parent_ = nullptr;
    }
    componentsDirty_ = true;
}

void Runtime::CompactComponents() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    auto dead = [](Component* c) { return !c->life_->alive; };
    // Raw pointers leave the lists before the memory behind them is freed further down. This must
    // not run during a walk over these lists, as it shifts their elements.
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), dead), unstarted_.end());
    for (auto& task : tasks_) {
        if (task->owner && !task->owner->life_->alive) {
            task->stopped = true;
            if (!task->running) task->root = Routine{};
            // The owner's memory goes below, while the task may wait for the next pruning: a
            // second compaction in this frame (two scenes unloaded at once) must not reach it.
            task->owner = nullptr;
        }
    }
    // Now free the memory: dead components of live objects, then dead objects.
    auto freeScene = [](Scene& scene) {
        for (auto& go : scene.objects_) {
            // A dead object is skipped here, as it takes its components with it when it is erased
            // below.
            if (!go->life_->alive) continue;
            auto& comps = go->components_;
            comps.erase(std::remove_if(comps.begin(), comps.end(),
                                       [](const std::unique_ptr<Component>& c) { return !c->life_->alive; }),
                        comps.end());
        }
        scene.objects_.erase(std::remove_if(scene.objects_.begin(), scene.objects_.end(),
                                            [](const std::unique_ptr<GameObject>& go) { return !go->life_->alive; }),
                             scene.objects_.end());
    };
    for (auto& s : scenes_) freeScene(*s);
    if (survivors_) freeScene(*survivors_);
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Runtime::RequestLoad(const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op,
                          int delayFrames) {
    // The request is served at the end of the frame that is delayFrames ahead: with 0, one made in
    // frame 10 during the updates loads the scene at the end of frame 10.
    sceneRequests_.push_back({true, name, mode, std::move(op), Time::frameCount() + delayFrames});
}

void Runtime::RequestUnload(const std::string& name, std::shared_ptr<AsyncOperation> op) {
    // The mode is only a filler, as FlushSceneRequests does not read it for an unload.
    sceneRequests_.push_back({false, name, LoadSceneMode::Additive, std::move(op), Time::frameCount() + 1});
}

void Runtime::ScheduleEndOfFrame(int frames, std::function<void()> work) {
    // Work asked for in frame 10 with frames = 1 runs at the end of frame 11.
    scheduled_.push_back({Time::frameCount() + frames, std::move(work)});
}

void Runtime::FlushSceneRequests() {
    // Requests are taken out in order before being served, so one made by a scene builder or an
    // Awake waits for a later flush.
    std::vector<SceneRequest> due;
    auto it = std::stable_partition(sceneRequests_.begin(), sceneRequests_.end(),
                                    [](const SceneRequest& r) { return r.dueFrame > Time::frameCount(); });
    std::move(it, sceneRequests_.end(), std::back_inserter(due));
    sceneRequests_.erase(it, sceneRequests_.end());
    if (!due.empty()) DrawNextFrame();
    for (auto& r : due) {
        if (r.load) {
            BuildScene(r.name, r.mode);
        } else if (Scene* scene = SceneManager::GetSceneByName(r.name)) {
            UnloadScene(scene);
        } else {
            Debug::LogError("Scene '" + r.name + "' can't be unloaded because it is not loaded.");
        }
        // Completed even after a logged failure, so that code waiting on the operation is not held
        // up for good.
        if (r.op) r.op->Complete();
    }
}

void Runtime::UnloadScene(Scene* scene) {
    std::string name = scene->name_;
    for (GameObject* go : scene->GetRootGameObjects()) DestroyGameObjectNow(go);
    // Must come before the scene leaves scenes_, because the sweep reaches objects through that
    // list and also drops the raw component pointers, which would otherwise outlast their objects.
    CompactComponents();
    scene->loaded_ = false;
    // The survivor scene is emptied but stays in place, and no unload is reported for it.
    if (scene == survivors_.get()) return;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    if (it == scenes_.end()) return;
    // Keeps the scene itself alive until this function returns, past the notification.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    if (current == this) SceneManager::NotifyUnloaded(name);
}

void Runtime::BuildScene(const std::string& name, LoadSceneMode mode) {
    const SceneBuilder* builder = SceneManager::FindBuilder(name);
    // Looked up before anything is unloaded, so an unknown name leaves the present scenes as they
    // are.
    if (!builder) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been registered "
                        "(SceneManager::RegisterScene).");
        return;
    }
    if (mode == LoadSceneMode::Single) {
        while (!scenes_.empty()) UnloadScene(scenes_.back().get());
    }
    scenes_.emplace_back(new Scene(name, nextSceneHandle_++));
    Scene* scene = scenes_.back().get();
    scene->loaded_ = true;
    // An additive scene becomes active only when there is no active one.
    if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = scene;
    Scene* previousBuilding = buildingScene_;
    buildingScene_ = scene;
    BeginBuild();
    SceneBuilder build = *builder;  // a builder may register scenes
    // If the builder throws, the objects it had made stay, are activated below, and the scene is
    // still reported as loaded.
    Guarded("building scene '" + name + "'", [&] { build(*scene); });
    buildingScene_ = previousBuilding;
    // Activation runs after buildingScene_ is put back, so a root object created by an Awake goes
    // to the active scene, which after an additive load may be a different one.
    EndBuild();
    SceneManager::NotifyLoaded(*scene, mode);
}

// ---------------------------------------------------------------------------------------------
// App reports

void Runtime::QueuePlatformEvent(std::function<void()> event) { platformEvents_.push_back(std::move(event)); }

template <class F>
void Runtime::ForEachLiveComponent(F&& f) {
    // The count is fixed, so components attached by these calls are not visited; each is tested
    // just before its call, since an earlier one may have disabled or destroyed it.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->life_->alive && c->awoken_ && c->isActiveAndEnabled()) f(c);
    }
}

void Runtime::DeliverPause(bool paused) {
    // Set before the calls, so a component that asks the application sees the new state.
    Application::paused_ = paused;
    ForEachLiveComponent([paused](Component* c) { CallGuarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); }); });
}

void Runtime::DeliverFocus(bool focused) {
    Application::focused_ = focused;
    ForEachLiveComponent([focused](Component* c) { CallGuarded(c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); }); });
}

void Runtime::DeliverQuit() {
    ForEachLiveComponent([](Component* c) { CallGuarded(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); }); });
    // Saved last, so that preferences set in OnApplicationQuit are written too; a handler that
    // throws does not prevent it.
    PlayerPrefs::Save();
}

}  // namespace engine
