#pragma once
// What one save sends to the store's file: values set or deleted, outbox lines with their numbers
// (0: numbered by the file), and how far the outbox has been handed on. A set that failed to
// commit travels with the next one: the later set is laid over it, its values winning and its
// lines after the earlier ones.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// How the database holds a value: an int or a string as this store writes them, or a kind that
// something else wrote (a fraction, bytes, an integer too large for an int, nothing).
enum class ValueKind { Integer, Real, Text, Blob, Null };

// A value as the database holds it.
struct StoreValue {
    ValueKind kind = ValueKind::Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;   // Text and Blob
};

struct StoreChanges {
    std::map<std::string, std::optional<StoreValue>, std::less<>> values;   // none: deleted
    std::vector<std::pair<int64_t, std::string>> outbox;
    int64_t outboxDoneUpTo = 0;

    bool empty() const { return values.empty() && outbox.empty() && outboxDoneUpTo == 0; }
    void layOver(StoreChanges&& later) {
        for (auto& entry : later.values) values[entry.first] = std::move(entry.second);
        outbox.insert(outbox.end(), std::make_move_iterator(later.outbox.begin()),
                      std::make_move_iterator(later.outbox.end()));
        outboxDoneUpTo = std::max(outboxDoneUpTo, later.outboxDoneUpTo);
    }
};

}  // namespace velmora
