#pragma once
// Reads the tracker's settings file into a QConfigFile.

#include <string>

#include "framework/QConfigFile.h"

namespace com::quennel::lumora {

class QTapdbConfig {
public:
    QConfigFile Config;

    // The record in `json`, or an empty record (every member absent) when the text is missing or
    // malformed; either way one line says which.
    static QConfigFile Load(const std::string& json);
    void ReadConfig(const std::string& json) { Config = Load(json); }

    static constexpr const char* kLoadOk = "Load QConfigFile... ok";
    static constexpr const char* kLoadFailed = "Load QConfigFile... failed";
};

}  // namespace com::quennel::lumora
