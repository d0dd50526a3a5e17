#include "framework/QTapdbConfig.h"

#include "framework/FrameworkUtils.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {

QConfigFile QTapdbConfig::Load(const std::string& json) {
    if (json.find('{') == std::string::npos || json.find('}') == std::string::npos) {
        engine::Debug::LogWarning(kLoadFailed);
        return {};
    }
    // Braces alone do not make a record: a text that does not parse is a failed load as well,
    // never an exception that would stop the tracker half-way through its start.
    try {
        auto config = FrameworkUtils::JsonDeserialize<QConfigFile>(json);
        engine::Debug::Log(kLoadOk);
        return config.value_or(QConfigFile{});
    } catch (const nlohmann::json::exception& e) {
        engine::Debug::LogWarning(kLoadFailed);
        engine::Debug::LogWarning(std::string("QTapdbConfig::Load(): ") + e.what());
        return {};
    }
}

}  // namespace com::quennel::lumora
