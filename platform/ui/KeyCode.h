#pragma once
// The keys the game and the scenario views look at.

namespace ui {

enum class KeyCode {
    None,
    Space,
    Return,
    KeypadEnter,
    Escape,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    PageUp,
    PageDown,
    LeftControl,
    RightControl,
    V,  // self-voicing on and off
    LeftShift,
    RightShift,
    Count
};

}  // namespace ui
