/*
 * Stores shader properties in one map per kind, and every setter raises the version counter, even
 * when the value is the same as before.
 */
#include "platform/ui/Material.h"

namespace ui {

void Material::SetFloat(const std::string& name, float value) {
    floats_[name] = value;
    ++version_;
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetColor(const std::string& name, const Color& value) {
    colors_[name] = value;
    ++version_;
}

Color Material::GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::clear() : it->second;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<engine::Texture2D> texture) {
    textures_[name] = std::move(texture);
    ++version_;
}

std::shared_ptr<engine::Texture2D> Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& name) const {
    // The maps are separate, so one name can hold a float, a colour and a texture at once. A null
    // texture that was set still counts as a property.
    return floats_.count(name) || colors_.count(name) || textures_.count(name);
}

}  // namespace ui
