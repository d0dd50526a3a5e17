// The house-ad feed's answer: JSON that is a record or a json::exception, or the older HTML
// fragment; a record read must come back unchanged through its own JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "promotion/feed/NorvelAdMsgParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetStderrLevel(engine::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        WebAdInfo info = NorvelAdMsgParser::ParseJson(text);
        nlohmann::json json = info;
        if (json.get<WebAdInfo>() != info) std::abort();
    } catch (const nlohmann::json::exception&) {
    }
    NorvelAdMsgParser::ParseHtml(text);
    return 0;
}
