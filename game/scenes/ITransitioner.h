#pragma once
// Anything a fader can close and open: Range 0 leaves the screen open, 1 covers it fully.

class ITransitioner {
public:
    virtual ~ITransitioner() = default;
    virtual float Range() const = 0;
    virtual void Range(float value) = 0;
};
