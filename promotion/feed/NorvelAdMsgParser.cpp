/*
 * Reads ad records from server text in two ways. JSON goes to the framework reader, while HTML
 * loses its line breaks and is then searched with three patterns: one finds the anchors, the other
 * two pull the address and the picture source out of its captures. Pattern wraps PCRE2, and its
 * ForEach hands the callback a lookup by group name that reads the current match's offsets, so the
 * lookup must not be kept after the callback returns.
 */
#include "promotion/feed/NorvelAdMsgParser.h"

// Must come before the include: it makes the unsuffixed pcre2 names mean the 8-bit library, which
// fits the chars of a std::string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "framework/FrameworkUtils.h"
#include "promotion/feed/NorvelAdAdc.h"

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// A compiled pattern with its named groups. The patterns are our own constants, so a pattern that
// does not compile is a programming error.
class Pattern {
public:
    explicit Pattern(const char* pattern) {
        int code = 0;
        PCRE2_SIZE offset = 0;
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                  PCRE2_UTF, &code, &offset, nullptr));
        if (!code_) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(code, message, sizeof message);
            throw std::logic_error(std::string("pattern ") + pattern + ": " +
                                   reinterpret_cast<char*>(message));
        }
    }

    // Calls `found(match)` for each match from left to right.
    template <class F>
    void ForEach(const std::string& subject, F&& found) const {
        std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
            pcre2_match_data_create_from_pattern(code_.get(), nullptr));
        PCRE2_SIZE start = 0;
        while (start <= subject.size()) {
            int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                 subject.size(), start, 0, data.get(), nullptr);
            if (rc < 0) return;  // no more matches, or a subject that is not UTF-8: nothing to read
            PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
            found([&](const char* group) { return Group(subject, data.get(), group); });
            // An empty match would be found again at the same place without end, so the search
            // then moves one further. At the end of the subject this takes `start` past size() and
            // stops the loop.
            start = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
        }
    }

    std::string FirstGroup(const std::string& subject, const char* group) const {
        std::string out;
        bool first = true;
        ForEach(subject, [&](auto groupOf) {
            if (first) out = groupOf(group);
            first = false;
        });
        return out;
    }

private:
    std::string Group(const std::string& subject, pcre2_match_data* data, const char* name) const {
        int number =
            pcre2_substring_number_from_name(code_.get(), reinterpret_cast<PCRE2_SPTR>(name));
        if (number < 0) return {};
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        auto n = static_cast<std::size_t>(number);
        // Group n has its start at 2n and its end at 2n + 1; pair 0 is the whole match. For `<a
        // href="/g">...</a>` at offset 0, group 1 runs from 3 to 12, giving substr(3, 9). A group
        // that took no part in the match is unset and reads as empty.
        if (ovector[2 * n] == PCRE2_UNSET) return {};
        return subject.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]);
    }

    std::unique_ptr<pcre2_code, CodeDeleter> code_;
};

}  // namespace

WebAdInfo NorvelAdMsgParser::ParseJson(const std::string& msg) {
    if (msg.empty() || msg.front() != '{') return {};
    auto parsed = com::quennel::lumora::FrameworkUtils::JsonDeserialize<WebAdInfo>(msg);
    return parsed ? *parsed : WebAdInfo{};
}

WebAdInfo NorvelAdMsgParser::ParseHtml(const std::string& msg) {
    static const Pattern anchor(partten);
    static const Pattern link(parttenLink);
    static const Pattern imgur(parttenImgur);

    std::string text = msg;
    // By default `.` does not match a line feed, so an anchor written over two lines would be
    // missed.
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });

    WebAdInfo info;
    const std::string origin = NorvelAdAdc::SiteOrigin();
    anchor.ForEach(text, [&](auto groupOf) {
        std::string address = link.FirstGroup(groupOf("link"), "link");
        std::string source = imgur.FirstGroup(groupOf("imgur"), "imgur");
        if (!address.empty() && !source.empty()) info.Items.push_back({address, origin + source});
    });
    return info;
}
