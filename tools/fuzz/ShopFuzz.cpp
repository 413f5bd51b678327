// The shop catalogue: any text parses or is refused with every error naming the file; a parsed
// catalogue keeps prices and boosts within their bounds.
#include "FuzzSupport.h"
#include "game/shop/ShopCollection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using skylane::ShopCollection;
    fuzz::ErrorsName quiet("catalogue.json: ");
    std::vector<std::string> errors;
    auto c = ShopCollection::FromJsonText(std::string(reinterpret_cast<const char*>(data), size), "catalogue.json",
                                          errors);
    for (const auto& e : errors) fuzz::Check(e.rfind("catalogue.json: ", 0) == 0, "error names the file");
    fuzz::Check(c.has_value() == errors.empty(), "refused exactly when an error was reported");
    if (!c) return 0;
    for (const auto* list : {&c->skins, &c->jetpacks, &c->winnerAnimations}) {
        fuzz::Check(list->size() <= ShopCollection::MaxItems, "items");
        for (const auto& i : *list) {
            fuzz::Check(i.coins >= 0 && i.diamonds >= 0 && i.sectionId >= 0 && i.sectionId <= 2, "price");
            fuzz::Check(i.boostSpeed >= 0.f && i.boostSpeed <= ShopCollection::MaxBoost, "boost");
            fuzz::Check(i.boostCoins >= 0.f && i.boostCoins <= ShopCollection::MaxBoost, "boost");
        }
    }
    return 0;
}
