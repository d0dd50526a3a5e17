#pragma once
// Filling the "{0}" slots of the screens' texts.

#include <string>
#include <vector>

class ScreenText {
public:
    // Every "{i}" becomes values[i]; slots without a value are left as they are.
    static std::string Format(std::string pattern, const std::vector<std::string>& values);
};
