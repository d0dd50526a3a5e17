#pragma once
// Runs timed fades over the ITransitioner on its own object. Each fade advances by a fixed 0.02 s
// of its duration per frame whatever the real frame time, so a fade always takes the same number
// of frames: 25 for half a second, 76 for a second and a half.
//
// Both fades are cold streams: a subscription runs one fade as a routine of this component,
// emitting after every step, then exactly 1, then the end. Disposing the subscription stops the
// fade where it is (no end is ever told); so does destroying the fader.

#include "game/scenes/ITransitioner.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observer.h"

class Transitioner : public engine::Component {
public:
    static constexpr float kStep = 0.02f;

    // Set in the scene: the range the fader starts at. During a fade it is the fade's own copy of
    // the range and is not clamped.
    float _cutoutRange = 0;

    // Closes the cover over `time` seconds (scaled down when it is partly closed already),
    // emitting the range as it rises. Stops every fade running on this fader first.
    rx::Observable<float> FadeIn(float time);
    // Opens the cover over `time` seconds, emitting 1 minus the range as it rises.
    rx::Observable<float> FadeOut(float time);
    // Destroys the fader's object.
    void Dispose();

    void Awake() override;
    void Start() override;

private:
    void Init();
    ITransitioner& Target() const;
    rx::Observable<float> Fade(bool in, float time);
    engine::Routine FadeInRoutine(rx::Observer<float> observer, float time);
    engine::Routine FadeOutRoutine(rx::Observer<float> observer, float time);

    ITransitioner* _transitioner = nullptr;
    engine::Ref<engine::Component> _transitionerOwner;  // tells whether _transitioner still lives
};
