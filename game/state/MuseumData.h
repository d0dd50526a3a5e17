#pragma once
// One document of the museum: which chapter and route release it, and whether the player has
// unlocked it.

#include <cstdint>
#include <string>
#include <utility>

#include "game/state/Chapter.h"
#include "game/state/Route.h"

struct MuseumData {
    std::int32_t Index = 0;
    ::Chapter Chapter = ::Chapter::Proroge;
    ::Route Route = ::Route::True;
    std::string Title;
    std::string ImageName;
    std::string Conditions;  // shown to the player as it stands; never parsed
    bool IsUnlock = false;

    MuseumData() = default;
    MuseumData(std::int32_t index, ::Chapter chapter, ::Route route, std::string title, std::string imageName,
               std::string conditions)
        : Index(index),
          Chapter(chapter),
          Route(route),
          Title(std::move(title)),
          ImageName(std::move(imageName)),
          Conditions(std::move(conditions)) {}

    bool operator==(const MuseumData&) const = default;
};
