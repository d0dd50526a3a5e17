#pragma once
// Turns a text from the publisher's ad server into a WebAdInfo: the JSON answer, or an older
// HTML fragment of linked pictures.

#include <string>

#include "promotion/feed/WebAdInfo.h"

class NorvelAdMsgParser {
public:
    static constexpr const char* partten = "<a (?<link>.*?)>(?<imgur>.*?)</a>";
    static constexpr const char* parttenLink = "href=\"(?<link>.*?)\"";
    static constexpr const char* parttenImgur = "src=\"(?<imgur>.*?)\">";

    // The framework JSON reader's record when `msg` begins with "{", else a default record.
    // Throws nlohmann::json::exception when a text that begins with "{" is not such a record.
    static WebAdInfo ParseJson(const std::string& msg);
    // One item per anchor that has both an address and a picture source; the source is put after
    // the publisher's site origin (NorvelAdAdc::SiteOrigin()).
    static WebAdInfo ParseHtml(const std::string& msg);
};
