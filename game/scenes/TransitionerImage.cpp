/*
 * One range value drives the whole cover: the setter clamps it, and UpdateMaskCutout passes it on
 * to the material, the black image and the touch guard.
 */
#include "game/scenes/TransitionerImage.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

void TransitionerImage::Awake() {
    // The cover must draw through a material of its own, since the fades write into it.
    if (!material()) material(std::make_shared<ui::Material>(kCutoutShader));
}

void TransitionerImage::Start() { UpdateMaskTexture(maskTexture); }

void TransitionerImage::Range(float value) {
    cutoutRange = std::clamp(value, 0.0f, 1.0f);
    UpdateMaskCutout(cutoutRange);
}

void TransitionerImage::UpdateMaskCutout(float range) {
    enabled(true);
    material()->SetFloat(kRange, 1.0f - range);
    if (range <= 0) enabled(false);
    // Range 0.95 writes 0.05 to the shader with image and guard both on; 0.5 leaves only the guard
    // on.
    _imgBlack->gameObject()->SetActive(range > kBlackAbove);
    _touchGard->gameObject()->SetActive(range > 0);
}

void TransitionerImage::UpdateMaskTexture(std::shared_ptr<engine::Texture2D> texture) {
    material()->SetTexture(kMaskTex, std::move(texture));
    material()->SetColor(kColor, color());
}
