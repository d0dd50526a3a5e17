#pragma once
// The stage: background, characters and sound, following the engine's stage changes with their
// fades. Pictures and sounds come from the loaded pack's files.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/scenario/Stage.h"

namespace engine {
class Texture2D;
struct AudioClip;
}  // namespace engine
namespace ui {
class AudioSource;
class Image;
}  // namespace ui

namespace scenario {

class ScenarioEngine;

class StageView : public engine::Component {
public:
    // Pictures larger than this are refused: pack files may come from the network.
    static constexpr int kMaxPictureSide = 4096;
    static constexpr float kCharacterHeight = 720;

    engine::Ref<ScenarioEngine> Engine;
    engine::Ref<ui::Image> Background;
    engine::Ref<engine::GameObject> Characters;  // one child Image per character
    engine::Ref<ui::AudioSource> Music;
    engine::Ref<ui::AudioSource> Sound;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The character's picture object, or nullptr when it is not on stage.
    engine::GameObject* CharacterObject(const std::string& id) const;

private:
    void Apply(const StageCommand& command);
    std::shared_ptr<engine::Texture2D> Picture(int kind, const std::string& name);
    std::shared_ptr<engine::AudioClip> Clip(int kind, const std::string& name);

    struct Fade {
        engine::Ref<ui::Image> image;
        float from = 0, to = 1, duration = 0, elapsed = 0;
        bool destroyAtEnd = false;
    };
    struct VolumeFade {
        float from = 0, to = 1, duration = 0, elapsed = 0;
        bool stopAtEnd = false;
    };
    void StartFade(ui::Image* image, float from, float to, float seconds, bool destroyAtEnd);

    int listener_ = 0;
    std::vector<Fade> fades_;
    std::optional<VolumeFade> musicFade_;
    std::map<std::string, engine::Ref<engine::GameObject>> characters_;
    // Shared while shown: a chapter's earlier backgrounds are not kept for the rest of it.
    std::map<std::string, std::weak_ptr<engine::Texture2D>> pictures_;
    // Tracks too, shared while they play: a chapter's earlier music (most of a megabyte each) is
    // let go. Short sounds are kept for the chapter, since a page may play one again.
    engine::AudioClipCache clips_;
};

}  // namespace scenario
