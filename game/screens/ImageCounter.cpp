/*
 * Keeps the number of child objects equal to a count by comparing the two on each SetCount and
 * adding or removing the difference.
 */
#include "game/screens/ImageCounter.h"

#include <cstdlib>

#include "engine/core/GameObject.h"

namespace skylane {
using namespace engine;

int ImageCounter::Shown() const { return const_cast<ImageCounter*>(this)->transform()->childCount(); }

void ImageCounter::SetCount(int n) {
    if (n < 0) n = 0;
    _count = n;
    Transform* container = transform();
    int c = container->childCount();
    // The start count c is taken once and fixes the direction for the whole loop. From 2 icons to
    // 5 it adds three, from 5 to 2 it takes three away, and with equal counts it does not run.
    int d = std::abs(c - n);
    for (int i = 0; i < d; ++i) {
        if (c <= n) {
            if (item) Instantiate(item, container);
        } else if (container->childCount() > 0) {
            // Out of the container now, so the count is right before the end-of-frame destroy.
            GameObject* first = container->GetChild(0)->gameObject();
            first->SetActive(false);
            first->transform()->SetParent(nullptr, false);
            Destroy(first);
        }
    }
}

}  // namespace skylane
