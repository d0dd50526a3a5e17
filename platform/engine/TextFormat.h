#pragma once
// Fills the numbered slots of a text, as the game's messages are written: "完成率:{0}" with
// {"36%"} gives "完成率:36%".

#include <string>
#include <vector>

namespace engine {

class TextFormat {
public:
    // Every "{i}" becomes values[i]; slots without a value are left as they are, and a value is
    // never searched again for slots (a value holding "{1}" stays as it is).
    static std::string Format(std::string pattern, const std::vector<std::string>& values);
};

}  // namespace engine
