#pragma once
// The drawn pictures the scenes show (banners, plate, title, documents, the fader's mask), looked
// up by resource name. A missing picture is not an error here: the caller keeps the plain stand-in
// it builds in code, so a trimmed asset folder still plays.

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/engine/Texture2D.h"
#include "platform/ui/Sprite.h"

namespace game {

// Resource names of the pictures; a chapter banner is kBannerPicture + its chapter number.
inline constexpr const char* kBannerPicture = "Banner/chapter_";
inline constexpr const char* kBannerPictureTraditional = "Banner_zh_TW/chapter_";
inline constexpr const char* kPlatePicture = "Banner/plate";
inline constexpr const char* kCorrectPicture = "Banner/correct";
inline constexpr const char* kDeadEndPicture = "Banner/deadend";
inline constexpr const char* kDeadEndScreenPicture = "Banner/deadend_screen";
inline constexpr const char* kTitlePicture = "Title/keyart";
inline constexpr const char* kLogoPicture = "Title/logo";
inline constexpr const char* kFaderMaskPicture = "Fader/mask";
inline constexpr const char* kMuseumFolder = "Museum/";
// The documents with their text set in Traditional Chinese (same file names).
inline constexpr const char* kMuseumFolderTraditional = "Museum_zh_TW/";

// The decoded picture, or nullptr when there is none of that name (nothing is logged).
std::shared_ptr<engine::Texture2D> FindTexture(const std::string& name);
// Starts decoding pictures on threads of their own for a screen about to be built, while the
// main thread does other work; FindTexture hands each out (waiting for its decode if needed).
// Main thread only, like FindTexture.
void PrefetchPictures(std::initializer_list<const char*> names);
// The same as a whole-picture sprite named `spriteName` (the resource name when empty).
std::shared_ptr<ui::Sprite> FindPicture(const std::string& name,
                                        const std::string& spriteName = "");

}  // namespace game
