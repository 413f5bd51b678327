/*
 * Shows a number as that many active child icons, adding at the end of the container and removing
 * from its front. After Prepare, removed icons are hidden and reused; without it they are
 * destroyed.
 */
#include "game/screens/ImageCounter.h"

#include <cstdlib>

#include "engine/core/GameObject.h"

namespace skylane {
using namespace engine;

// Inactive children are spares and do not count.
int ImageCounter::Shown() const {
    Transform* container = const_cast<ImageCounter*>(this)->transform();
    int shown = 0;
    for (int i = 0; i < container->childCount(); ++i)
        if (container->GetChild(i)->gameObject()->activeSelf()) ++shown;
    return shown;
}

void ImageCounter::Prepare(int n) {
    if (!item || n <= 0) return;
    _prepared = true;
    // Leaves room for the icons already shown too, as they join the spares when removed: 2 shown
    // and 3 prepared reserve 5.
    _spares.reserve(_spares.size() + (size_t)Shown() + (size_t)n);
    for (int i = 0; i < n; ++i)
        if (GameObject* icon = Instantiate(item, transform())) {
            icon->SetActive(false);
            _spares.emplace_back(icon);
        }
}

void ImageCounter::SetCount(int n) {
    if (n < 0) n = 0;
    _count = n;
    Transform* container = transform();
    // Counted from the children rather than taken from the old _count, so icons placed there by
    // other means are included.
    int c = Shown();
    for (; c < n; ++c) {
        GameObject* spare = nullptr;
        // Spares whose object no longer exists come back null and are dropped until a live one
        // turns up.
        while (!spare && !_spares.empty()) {
            spare = _spares.back().get();
            _spares.pop_back();
        }
        if (spare) {
            spare->transform()->SetAsLastSibling();
            spare->SetActive(true);
        } else if (item) {
            Instantiate(item, container);
        }
    }
    for (; c > n; --c) {
        GameObject* first = nullptr;
        for (int i = 0; i < container->childCount() && !first; ++i)
            if (GameObject* g = container->GetChild(i)->gameObject(); g->activeSelf()) first = g;
        if (!first) break;
        first->SetActive(false);
        if (_prepared) {
            _spares.emplace_back(first);
            continue;
        }
        // Out of the container now, so the count is right before the end-of-frame destroy.
        first->transform()->SetParent(nullptr, false);
        Destroy(first);
    }
}

}  // namespace skylane
