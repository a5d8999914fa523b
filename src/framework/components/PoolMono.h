#pragma once
// An object pool over copies of one template component.
//
// The pool makes its copies up front and hands out one that is not in use. It records nothing
// about use: a copy whose object is active in the hierarchy is in use, and deactivating the
// copy's object gives it back. With `autoExpand` on, an exhausted pool makes one more copy per
// request instead of failing. Queries walk the list from the front (first fit).
//
// Copies destroyed from outside (with their scene, say) are removed from the pool at the next
// query, so a dead copy is never handed out and the free and active counts always add up to
// `PoolSize()`, which counts the copies still alive.
//
//   PoolMono<Coin> coins(coinTemplate, 5, coinParent);
//   coins.autoExpand = true;
//   Ref<Coin> coin = coins.GetFreeElement();   // active now; the coin deactivates itself when done

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/components/TypeName.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace RoruzaVIRovudarodizor {

template <class T>
class PoolMono {
public:
    // `count` copies at the top level of the active scene.
    PoolMono(velmora::Ref<T> templateElement, int count) : PoolMono(std::move(templateElement), count, {}) {}
    // `count` copies under `container` (at the top level when it is none).
    PoolMono(velmora::Ref<T> templateElement, int count, velmora::Ref<velmora::Transform> container)
        : _template(std::move(templateElement)), _container(std::move(container)) {
        CreatePool(count);
    }

    // Whether a request on an exhausted pool makes a new copy instead of failing.
    bool autoExpand = false;

    // The component whose object is copied (`template` is a keyword here).
    const velmora::Ref<T>& template_() const { return _template; }
    // The parent of every copy; none means the top level of the scene.
    const velmora::Ref<velmora::Transform>& container() const { return _container; }

    // A free copy, now active; a new active copy when exhausted and `autoExpand` is on; otherwise
    // an error naming the element type. The pool is unchanged on failure.
    velmora::Ref<T> GetFreeElement() {
        velmora::Ref<T> element;
        if (HasFreeElement(element)) {
            element->gameObject().setActive(true);
            return element;
        }
        if (autoExpand) return CreateObject(true);
        throw std::runtime_error("There is no free elements in pool of type " + fullTypeName<T>());
    }

    // Whether a free copy exists; `element` is the first one (none otherwise). Changes nothing.
    bool HasFreeElement(velmora::Ref<T>& element) {
        dropDestroyed();
        for (const auto& copy : _pool) {
            if (!copy->gameObject().activeInHierarchy()) {
                element = copy;
                return true;
            }
        }
        element.reset();
        return false;
    }

    // `count` copies, each as by GetFreeElement; a failure part-way leaves the earlier ones active.
    std::vector<velmora::Ref<T>> GetNElements(int count) {
        std::vector<velmora::Ref<T>> out;
        for (int i = 0; i < count; ++i) out.push_back(GetFreeElement());
        return out;
    }

    // The copies in use, in creation order.
    std::vector<velmora::Ref<T>> GetActiveElements() {
        dropDestroyed();
        std::vector<velmora::Ref<T>> out;
        for (const auto& copy : _pool)
            if (copy->gameObject().activeInHierarchy()) out.push_back(copy);
        return out;
    }

    // The pool's own list of copies, in creation order.
    const std::vector<velmora::Ref<T>>& GetAllElements() {
        dropDestroyed();
        return _pool;
    }

    int CountOfFreeElements() { return PoolSize() - CountOfActiveElements(); }
    int CountOfActiveElements() { return static_cast<int>(GetActiveElements().size()); }
    int PoolSize() {
        dropDestroyed();
        return static_cast<int>(_pool.size());
    }

private:
    void CreatePool(int count) {
        _pool.clear();
        for (int i = 0; i < count; ++i) CreateObject(false);
    }

    velmora::Ref<T> CreateObject(bool isActiveByDefault = false) {
        if (!_template) throw std::runtime_error("The template of the pool of type " + fullTypeName<T>() + " is gone");
        velmora::GameObject& original = _template->gameObject();
        velmora::GameObject& copy = original.runtime().instantiate(original, _container.get());
        // The copy's element is the one at the template's place among the object's components of T.
        const auto originals = original.template getComponents<T>();
        const auto copies = copy.template getComponents<T>();
        const auto at = std::find(originals.begin(), originals.end(), _template) - originals.begin();
        if (static_cast<size_t>(at) >= copies.size())
            throw std::runtime_error("A copy of '" + original.name() + "' has no component of type " +
                                     fullTypeName<T>() + " (is the type registered?)");
        velmora::Ref<T> element = copies[static_cast<size_t>(at)];
        copy.setActive(isActiveByDefault);
        _pool.push_back(element);
        return element;
    }

    void dropDestroyed() {
        std::erase_if(_pool, [](const velmora::Ref<T>& copy) { return !copy; });
    }

    std::vector<velmora::Ref<T>> _pool;
    velmora::Ref<T> _template;
    velmora::Ref<velmora::Transform> _container;
};

}  // namespace RoruzaVIRovudarodizor
