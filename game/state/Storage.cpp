/*
 * Writes the progress record as JSON and reads it back. Writing builds ordered objects, so keys
 * come out in the order they are assigned. Reading parses the text, then fills a default record
 * through Read overloads chosen by the target's type, while ReadList does the same for each list
 * element. A path such as "HintDataList[2]." travels down with the calls so that an error can name
 * the exact value.
 */
#include "game/state/Storage.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

using ordered_json = nlohmann::ordered_json;
using json = nlohmann::json;

// The order of these assignments is the key order in the stored text, so moving a line changes the
// format.
ordered_json ToJson(const Progress& p) {
    ordered_json o = ordered_json::object();
    o["ChapterNumber"] = p.ChapterNumber;
    o["ChapterName"] = p.ChapterName;
    o["ChapterTitle"] = p.ChapterTitle;
    o["IsUnlock"] = p.IsUnlock;
    o["IsCompleted"] = p.IsCompleted;
    o["IsDeadEnd"] = p.IsDeadEnd;
    o["DeadEndMessage"] = p.DeadEndMessage;
    o["Label"] = p.Label;
    return o;
}

ordered_json ToJson(const Hint& h) {
    ordered_json o = ordered_json::object();
    o["ChapterName"] = h.ChapterName;
    o["Hint1"] = h.Hint1;
    o["Answer"] = h.Answer;
    o["Level"] = h.Level;
    return o;
}

ordered_json ToJson(const MuseumData& m) {
    ordered_json o = ordered_json::object();
    o["Index"] = m.Index;
    // Enumerations are written by number, so a dead-end route is stored as -1 and renumbering an
    // enumerator would change the meaning of stored records.
    o["Chapter"] = static_cast<std::int32_t>(m.Chapter);
    o["Route"] = static_cast<std::int32_t>(m.Route);
    o["Title"] = m.Title;
    o["ImageName"] = m.ImageName;
    o["Conditions"] = m.Conditions;
    o["IsUnlock"] = m.IsUnlock;
    return o;
}

// The element type selects the ToJson overload, which must be declared above this template to be
// found. An empty list is written as [].
template <class T>
ordered_json ListToJson(const std::vector<T>& items) {
    ordered_json a = ordered_json::array();
    for (const auto& item : items) a.push_back(ToJson(item));
    return a;
}

// Reading: each helper leaves the target alone when the key is absent.
[[noreturn]] void Fail(const std::string& where, const char* expected) {
    throw std::invalid_argument(where + " is not " + expected);
}

// Returns nullptr only for an absent key. A key holding null gives a pointer to that null, which
// the Read functions then refuse as a wrong kind.
const json* Member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// `where` is the path in front of the key, so the message reads, for example,
// "ProgressDataList[0].Label is not a text". It is empty for keys of the outermost object.
void Read(const json& object, const char* key, const std::string& where, std::string& out) {
    const json* v = Member(object, key);
    if (!v) return;
    if (!v->is_string()) Fail(where + key, "a text");
    out = v->get<std::string>();
}

void Read(const json& object, const char* key, const std::string& where, bool& out) {
    const json* v = Member(object, key);
    if (!v) return;
    if (!v->is_boolean()) Fail(where + key, "true or false");
    out = v->get<bool>();
}

void Read(const json& object, const char* key, const std::string& where, std::int32_t& out) {
    const json* v = Member(object, key);
    if (!v) return;
    // The parser stores non-negative integers as unsigned, and these must be tested before the
    // signed read: 18446744073709551615 taken as a signed 64-bit value would become -1 and pass
    // the range check.
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) Fail(where + key, "a 32-bit integer");
        out = static_cast<std::int32_t>(u);
        return;
    }
    // Numbers with a fraction or exponent are refused, even 3.0. What gets past this line is a
    // negative integer, such as the -1 of a dead-end route.
    if (!v->is_number_integer()) Fail(where + key, "an integer");
    auto i = v->get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) {
        Fail(where + key, "a 32-bit integer");
    }
    out = static_cast<std::int32_t>(i);
}

template <class E>
void ReadEnum(const json& object, const char* key, const std::string& where, E& out) {
    // Starts from the current value, so that an absent key leaves the enumeration at its default.
    auto raw = static_cast<std::int32_t>(out);
    Read(object, key, where, raw);
    out = static_cast<E>(raw);
}

void FromJson(const json& o, const std::string& where, Progress& p) {
    Read(o, "ChapterNumber", where, p.ChapterNumber);
    Read(o, "ChapterName", where, p.ChapterName);
    Read(o, "ChapterTitle", where, p.ChapterTitle);
    Read(o, "IsUnlock", where, p.IsUnlock);
    Read(o, "IsCompleted", where, p.IsCompleted);
    Read(o, "IsDeadEnd", where, p.IsDeadEnd);
    Read(o, "DeadEndMessage", where, p.DeadEndMessage);
    Read(o, "Label", where, p.Label);
}

void FromJson(const json& o, const std::string& where, Hint& h) {
    Read(o, "ChapterName", where, h.ChapterName);
    Read(o, "Hint1", where, h.Hint1);
    Read(o, "Answer", where, h.Answer);
    Read(o, "Level", where, h.Level);
}

void FromJson(const json& o, const std::string& where, MuseumData& m) {
    Read(o, "Index", where, m.Index);
    ReadEnum(o, "Chapter", where, m.Chapter);
    ReadEnum(o, "Route", where, m.Route);
    Read(o, "Title", where, m.Title);
    Read(o, "ImageName", where, m.ImageName);
    Read(o, "Conditions", where, m.Conditions);
    Read(o, "IsUnlock", where, m.IsUnlock);
}

// Elements are collected in a local list and moved to `out` only when all have been read, so a
// failure leaves `out` unchanged. A present list replaces the old contents, even when it is empty.
template <class T>
void ReadList(const json& object, const char* key, std::vector<T>& out) {
    const json* v = Member(object, key);
    if (!v) return;
    if (!v->is_array()) Fail(key, "a list");
    std::vector<T> items;
    items.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "].";
        const json& element = (*v)[i];
        // Cuts the trailing dot, since the fault is the element itself: "MuseumDataList[4] is not
        // an object".
        if (!element.is_object()) Fail(where.substr(0, where.size() - 1), "an object");
        // A fresh default element each time, so keys absent from one element take the defaults and
        // not the values of the one before.
        T item;
        FromJson(element, where, item);
        items.push_back(std::move(item));
    }
    out = std::move(items);
}

}  // namespace

std::string Storage::ToJson() const {
    ordered_json o = ordered_json::object();
    o["ProgressDataList"] = ListToJson(ProgressDataList);
    o["TutorialUnlock"] = TutorialUnlock;
    o["HintDataList"] = ListToJson(HintDataList);
    o["IsHintButtionActive"] = IsHintButtionActive;
    o["PieceUnlockCount"] = PieceUnlockCount;
    o["MuseumDataList"] = ListToJson(MuseumDataList);
    o["MuseumUnlockCount"] = MuseumUnlockCount;
    // Strict UTF-8: a text that cannot be written as it is must not be saved altered.
    return o.dump();
}

Storage Storage::FromJson(const std::string& text) {
    json root;
    try {
        // Parse errors are turned into std::invalid_argument, so callers have the same exception
        // type to handle for bad syntax and for bad values.
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::invalid_argument(std::string("not JSON: ") + e.what());
    }
    // Texts such as [] or 3 are valid JSON but have no keys to read.
    if (!root.is_object()) throw std::invalid_argument("not a JSON object");
    // Begins as a new record; a text of {} therefore gives empty lists and both unlock counts at
    // 3.
    Storage s;
    ReadList(root, "ProgressDataList", s.ProgressDataList);
    Read(root, "TutorialUnlock", "", s.TutorialUnlock);
    ReadList(root, "HintDataList", s.HintDataList);
    Read(root, "IsHintButtionActive", "", s.IsHintButtionActive);
    Read(root, "PieceUnlockCount", "", s.PieceUnlockCount);
    ReadList(root, "MuseumDataList", s.MuseumDataList);
    Read(root, "MuseumUnlockCount", "", s.MuseumUnlockCount);
    return s;
}
