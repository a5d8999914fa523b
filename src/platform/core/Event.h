#pragma once
// Callback lists.
//
// Subscribers are added by (object, member function), which can later be removed by the same
// pair, or as a plain callable that returns a token. `invoke` calls a snapshot of the list, so a
// subscriber may add or remove (itself included) while it runs; a member subscriber whose object
// has been destroyed is skipped. Subscribers are shared with the snapshots and the snapshot
// lists are reused, so an invoke allocates nothing once the event has been invoked before.
//
//   Event<bool> onLevelComplete;
//   onLevelComplete.add(this, &Manager::showResult);
//   onLevelComplete.invoke(true);
//   onLevelComplete.remove(this, &Manager::showResult);

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace velmora {

using EventToken = uint64_t;

template <class... Args>
class Event {
public:
    template <class T>
    void add(T* object, void (T::*member)(Args...)) {
        auto e = std::make_shared<Entry>();
        e->token = ++_nextToken;
        e->fn = [object, member](Args... a) { (object->*member)(a...); };
        e->owner = ownerOf(object);
        e->object = object;
        storeKey(*e, member);
        _entries.push_back(std::move(e));
    }
    template <class T>
    void remove(T* object, void (T::*member)(Args...)) {
        char key[KEY_SIZE] = {};
        std::memcpy(key, &member, sizeof member);
        // C#-style: the last matching subscription goes first.
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if ((*it)->object == object && std::memcmp((*it)->key, key, KEY_SIZE) == 0) {
                _entries.erase(std::next(it).base());
                return;
            }
        }
    }
    EventToken add(std::function<void(Args...)> fn) {
        auto e = std::make_shared<Entry>();
        e->token = ++_nextToken;
        e->fn = std::move(fn);
        _entries.push_back(std::move(e));
        return _nextToken;
    }
    void remove(EventToken token) {
        std::erase_if(_entries, [&](const EntryPtr& e) { return e->token == token; });
    }
    void clear() { _entries.clear(); }
    bool empty() const { return _entries.empty(); }
    int count() const { return static_cast<int>(_entries.size()); }

    void invoke(Args... args) const {
        if (_entries.empty()) return;
        if (!_spare) _spare = std::make_shared<SpareLists>();
        // Held here so the lists outlive this event if a subscriber destroys it.
        std::shared_ptr<SpareLists> spare = _spare;
        Snapshot snapshot;
        if (!spare->lists.empty()) {
            snapshot = std::move(spare->lists.back());
            spare->lists.pop_back();
        }
        snapshot.assign(_entries.begin(), _entries.end());
        for (const EntryPtr& e : snapshot) {
            if (e->owner.controlBlock() && !e->owner.get()) continue;  // its object is gone
            e->fn(args...);
        }
        snapshot.clear();
        spare->lists.push_back(std::move(snapshot));
    }

private:
    static constexpr size_t KEY_SIZE = 32;
    struct Entry {
        EventToken token = 0;
        std::function<void(Args...)> fn;
        Ref<Object> owner;           // set when the subscriber is an Object
        const void* object = nullptr;
        char key[KEY_SIZE] = {};
    };
    template <class T>
    static Ref<Object> ownerOf(T* object) {
        if constexpr (std::is_base_of_v<Object, T>) return Ref<Object>(static_cast<Object*>(object));
        else return {};
    }
    template <class M>
    static void storeKey(Entry& e, M member) {
        static_assert(sizeof(M) <= KEY_SIZE);
        std::memcpy(e.key, &member, sizeof member);
    }
    using EntryPtr = std::shared_ptr<const Entry>;
    using Snapshot = std::vector<EntryPtr>;
    // One list per invoke in progress (invokes nest when a subscriber invokes the event again).
    struct SpareLists {
        std::vector<Snapshot> lists;
    };
    std::vector<EntryPtr> _entries;
    mutable std::shared_ptr<SpareLists> _spare;
    EventToken _nextToken = 0;
};

}  // namespace velmora
