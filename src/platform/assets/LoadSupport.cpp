/*
 * Checks and reads parsed JSON for the loaders, and words its faults as LoadErrors that say where
 * they arose. parseDocument makes the tree, checkKeys rejects stray keys, and readObjectFields
 * passes each member to the matching field of the type. Reading is not undone on a fault: members
 * read before it stay written in the target.
 */
#include "platform/assets/LoadSupport.h"

#include <algorithm>

namespace velmora {

std::string jsonMessage(const char* what) {
    std::string s = what;
    if (!s.empty() && s.front() == '[') {
        // With "[a.b.101] oops" the "] " is found at 8, so the text from 10 on, "oops", remains. A
        // message without "] " is kept whole.
        auto end = s.find("] ");
        if (end != std::string::npos) s = s.substr(end + 2);
    }
    return s;
}

Json parseDocument(const std::string& text, const std::string& label) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw LoadError(label + ": bad JSON: " + jsonMessage(e.what()));
    }
}

void checkKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& where) {
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        // Comparing a std::string with a const char* compares the characters, not the addresses.
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) != allowed.end())
            continue;
        std::string all;
        for (const char* a : allowed) all += std::string(all.empty() ? "" : ", ") + a;
        throw LoadError(where + ": unknown key '" + key + "' (known keys: " + all + ")");
    }
}

namespace {
std::string knownFields(const TypeInfo& info) {
    std::string all;
    for (auto& f : info.fields) all += (all.empty() ? "" : ", ") + f.name;
    return all.empty() ? "none" : all;
}
}  // namespace

void readObjectFields(Object& target, const TypeInfo& info, const Json& fields, ReadContext& ctx,
                      const std::string& where) {
    if (!fields.is_object()) throw LoadError(where + ": \"fields\" must be an object, got " + jsonTypeName(fields));
    for (auto& [key, value] : fields.items()) {
        const ErasedField* f = info.field(key);
        if (!f)
            throw LoadError(where + ", field '" + key + "': unknown field (fields of " + info.name + ": " +
                            knownFields(info) + ")");
        try {
            f->read(target, value, ctx);
        } catch (const LoadError&) {
            // LoadError is a std::exception too, so without this clause the next one would catch
            // it and put a second prefix on it.
            throw;
        } catch (const std::exception& e) {
            throw LoadError(where + ", field '" + key + "': " + jsonMessage(e.what()));
        }
    }
}

}  // namespace velmora
