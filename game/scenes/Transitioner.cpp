/*
 * Moves a cutout range between 0 (open) and 1 (covered) by coroutine, one step a frame, and
 * reports progress to the observer. The range goes to an ITransitioner on the same object, found
 * by Init. Both fades start from the current range, so one begun halfway takes half the time.
 */
#include "game/scenes/Transitioner.h"

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/rx/FrameSources.h"

void Transitioner::Awake() { Init(); }

void Transitioner::Start() {
    Target().Range(_cutoutRange);
    Init();
}

void Transitioner::Init() {
    // Cleared first so that a failed search leaves no old target; Target tests the owner before it
    // uses the raw pointer.
    _transitioner = nullptr;
    _transitionerOwner.Reset();
    for (const auto& c : gameObject()->components()) {
        if (!c->IsAlive() || c->IsDestroyPending()) continue;
        if (auto* t = dynamic_cast<ITransitioner*>(c.get())) {
            _transitioner = t;
            _transitionerOwner = c.get();
            return;
        }
    }
}

ITransitioner& Transitioner::Target() const {
    if (!_transitionerOwner) throw engine::NullReferenceError("Transitioner: no ITransitioner on '" + name() + "'");
    return *_transitioner;
}

void Transitioner::Dispose() { engine::Object::Destroy(gameObject()); }

rx::Observable<float> Transitioner::FadeIn(float time) {
    // Happens when FadeIn is called, not when its result is subscribed to.
    StopAllCoroutines();
    return Fade(true, time);
}

rx::Observable<float> Transitioner::FadeOut(float time) { return Fade(false, time); }

rx::Observable<float> Transitioner::Fade(bool in, float time) {
    engine::Ref<Transitioner> self(this);
    auto fade = rx::FromCoroutine<float>(
        [self, in, time](rx::Observer<float> observer) {
            return in ? self->FadeInRoutine(std::move(observer), time) : self->FadeOutRoutine(std::move(observer), time);
        },
        this);
    // A fade asked of a fader that has gone with its scene has nothing to act on: it never starts
    // and never ends.
    return rx::Observable<float>([self, fade](const rx::Observer<float>& observer) {
        if (!self || self->IsDestroyPending()) return rx::Disposable();
        return fade.Subscribe(observer);
    });
}

engine::Routine Transitioner::FadeInRoutine(rx::Observer<float> observer, float time) {
    // With time 0.5 and a range of 0.25, 0.375 remains.
    float remaining = time * (1.0f - _cutoutRange);
    while (remaining >= 0 && !observer.IsStopped()) {
        remaining -= kStep;
        _cutoutRange = 1.0f - remaining / time;
        Target().Range(_cutoutRange);
        observer.OnNext(_cutoutRange);
        co_await engine::EndOfFrame();
    }
    if (observer.IsStopped()) co_return;
    // The last step can take remaining below zero and the range past 1, so the end is set exactly.
    _cutoutRange = 1;
    Target().Range(1);
    observer.OnNext(1.0f);
}

engine::Routine Transitioner::FadeOutRoutine(rx::Observer<float> observer, float time) {
    float remaining = time * _cutoutRange;
    while (remaining >= 0 && !observer.IsStopped()) {
        remaining -= kStep;
        _cutoutRange = remaining / time;
        Target().Range(_cutoutRange);
        // Progress rises towards 1 here too, although the range falls.
        observer.OnNext(1.0f - _cutoutRange);
        co_await engine::EndOfFrame();
    }
    if (observer.IsStopped()) co_return;
    _cutoutRange = 0;
    Target().Range(0);
    observer.OnNext(1.0f);
}
