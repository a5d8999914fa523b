#pragma once
// Plain records as JSON text, through their field descriptions: members in declaration order
// (base type first), no white space, bools as true/false, ints as numbers.
//
//   struct Progress : Save { bool isTutorialNeeded = true; int coins = 0; static void describe(...); };
//   recordToJson(Progress{})  →  {"levelIndex":0,"isTutorialNeeded":true,"coins":0}
//
//   Progress p;
//   RecordReadResult r = recordFromJson(store.getString("BriskenSaves"), p);
//   if (!r.ok()) Debug::logWarning(rt, "\"BriskenSaves\": " + r.summary());
//
// Reading is forgiving so that an old or damaged record never stops the game, and tells what it
// could not use so that the caller can keep the stored text: a missing member keeps the record's
// value and is reported (naming the members the text has that no field is called, a misspelling
// most likely), a member of the wrong type or out of range keeps its value and is reported, and
// text that is not a JSON object keeps every value and is reported. Unknown members beside a
// complete record are ignored.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

namespace velmora {

// What could not be read from a record's text.
struct RecordReadResult {
    // False when the text was not a JSON object, so nothing was read.
    bool parsed = true;
    // One line per problem, naming the member.
    std::vector<std::string> problems;

    bool ok() const { return problems.empty(); }
    // The problems joined with "; ".
    std::string summary() const {
        std::string out;
        for (const auto& p : problems) out += (out.empty() ? "" : "; ") + p;
        return out;
    }
};

// Appends `text` as a JSON string. Plain printable ASCII goes as it is; anything else (escapes,
// UTF-8, which the library checks) goes through the library.
inline void appendJsonString(std::string& out, const std::string& text) {
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (!plain) {
        out += Json(text).dump();
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// Appends `value` as the library would dump it; the scalars a record mostly holds are written
// here, without the library's serializer, which is set up anew for every dump.
inline void appendJson(std::string& out, const Json& value) {
    char digits[24];
    switch (value.type()) {
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case Json::value_t::number_integer: {
            const auto end = std::to_chars(digits, digits + sizeof digits, value.get<int64_t>()).ptr;
            out.append(digits, end);
            return;
        }
        case Json::value_t::number_unsigned: {
            const auto end = std::to_chars(digits, digits + sizeof digits, value.get<uint64_t>()).ptr;
            out.append(digits, end);
            return;
        }
        case Json::value_t::string: appendJsonString(out, value.get_ref<const std::string&>()); return;
        default: out += value.dump();
    }
}

// Room reserved per member's value, so that a record is written without growing its text.
inline constexpr size_t RECORD_BYTES_PER_VALUE = 16;

// Writes records of one type as the text writeFields(record, fields).dump() gives, straight into
// one string, with each member's quoted name made once: a record is saved at every change, so
// this runs once for each coin taken.
template <class T>
class RecordWriter {
public:
    explicit RecordWriter(Fields<T> fields = describeFields<T>()) : _fields(std::move(fields)) {
        for (const auto& field : _fields.list()) {
            std::string prefix = _prefixes.empty() ? "{" : ",";
            appendJsonString(prefix, field.name);
            prefix += ':';
            _reserve += prefix.size() + RECORD_BYTES_PER_VALUE;
            _prefixes.push_back(std::move(prefix));
        }
    }

    std::string operator()(const T& record) const {
        std::string out;
        write(record, out);
        return out;
    }

    // Writes the text into `out` in place of what it held, in its room when that suffices: a
    // caller saving often keeps one buffer rather than allocating a text per save.
    void write(const T& record, std::string& out) const {
        out.clear();
        out.reserve(_reserve);
        const auto& list = _fields.list();
        for (size_t i = 0; i < list.size(); ++i) {
            out += _prefixes[i];
            appendJson(out, list[i].write(record));
        }
        if (list.empty()) out += '{';
        out += '}';
    }

private:
    Fields<T> _fields;
    std::vector<std::string> _prefixes;   // per member: the separator, the quoted name and a colon
    size_t _reserve = 1;
};

template <class T>
std::string recordToJson(const T& record) {
    return RecordWriter<T>()(record);
}

template <class T>
RecordReadResult recordFromJson(const std::string& text, T& record) {
    RecordReadResult result;
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {   // a syntax error, or a number too large to hold
        const std::string what = e.what();
        const auto cut = what.find("] ");
        result.parsed = false;
        result.problems.push_back("not JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
        return result;
    }
    if (!j.is_object()) {
        result.parsed = false;
        result.problems.push_back(std::string("expected a JSON object, got ") + jsonTypeName(j));
        return result;
    }
    const Fields<T> fields = describeFields<T>();
    ReadContext readContext;
    CopyContext copyContext;
    std::string unknown;
    // A plain loop variable: the web build's compiler refuses a structured binding captured by a lambda.
    for (const auto& item : j.items()) {
        const std::string& name = item.key();
        const auto& list = fields.list();
        if (std::none_of(list.begin(), list.end(), [&](const auto& field) { return field.name == name; }))
            unknown += (unknown.empty() ? "" : ", ") + ("'" + name + "'");
    }
    for (const auto& field : fields.list()) {
        const auto it = j.find(field.name);
        if (it == j.end()) {
            result.problems.push_back("member '" + field.name + "' is missing" +
                                      (unknown.empty() ? "" : " (the record has " + unknown + ", unknown here)"));
            continue;
        }
        // Read into a copy so that a value that fails halfway leaves the member untouched.
        T attempt = record;
        try {
            field.read(attempt, *it, readContext);
            field.copy(attempt, record, copyContext);
        } catch (const FieldError& e) {
            result.problems.push_back("member '" + field.name + "': " + e.what());
        }
    }
    return result;
}

}  // namespace velmora
