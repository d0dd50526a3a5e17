#pragma once
// The fader's cover: a full-screen graphic drawn through a cut-out material, so that between open
// and covered the mask's grey levels shape the wipe. Beside it, a plain black image hides the
// last gaps once the cover is nearly closed, and a touch guard keeps presses off the screen for
// as long as the cover is not fully open.

#include <memory>

#include "game/scenes/ITransitioner.h"
#include "platform/engine/Texture2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RawImage.h"

class TransitionerImage : public ui::Graphic, public ITransitioner {
public:
    // The renderer draws a material of this shader as a cut-out cover.
    static constexpr const char* kCutoutShader = "UI/Cutout";
    static constexpr const char* kMaskTex = "_MaskTex";
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kRange = "_Range";  // 1 draws nothing of the cover, 0 all of it
    // Above this range the black image covers whatever the mask still leaves open.
    static constexpr float kBlackAbove = 0.9f;

    // Set in the scene.
    engine::Ref<ui::RawImage> _touchGard;
    engine::Ref<ui::RawImage> _imgBlack;
    std::shared_ptr<engine::Texture2D> maskTexture;
    float cutoutRange = 0;  // always within 0..1

    float Range() const override { return cutoutRange; }
    // Clamped to 0..1 before it is shown.
    void Range(float value) override;

    void UpdateMaskCutout(float range);
    void UpdateMaskTexture(std::shared_ptr<engine::Texture2D> texture);

    void Awake() override;
    void Start() override;
};
