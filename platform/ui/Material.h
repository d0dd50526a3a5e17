#pragma once
// Shader settings of a graphic: a shader name the renderer recognises and named float, colour and
// texture properties ("_Range", "_Color", "_MaskTex" for the fader's cut-out cover). Reading a
// property that was never set gives zero, a clear colour or no texture.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Texture2D.h"
#include "platform/ui/Color.h"

namespace ui {

class Material {
public:
    static constexpr const char* kDefaultShader = "UI/Default";

    explicit Material(std::string shaderName = kDefaultShader) : shaderName_(std::move(shaderName)) {}

    const std::string& shaderName() const { return shaderName_; }
    void shaderName(std::string value) {
        shaderName_ = std::move(value);
        ++version_;
    }

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetColor(const std::string& name, const Color& value);
    Color GetColor(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<engine::Texture2D> texture);
    std::shared_ptr<engine::Texture2D> GetTexture(const std::string& name) const;
    // True when a property of any kind has been set under this name.
    bool HasProperty(const std::string& name) const;

    // Changes whenever a property does, so renderers can cache what they derive from it.
    std::uint32_t version() const { return version_; }

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures() const { return textures_; }

private:
    std::string shaderName_;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::shared_ptr<engine::Texture2D>> textures_;
    std::uint32_t version_ = 0;
};

}  // namespace ui
