/*
 * Keeps a shop cell's visuals in step with its state and its selection. Initialize fills the state
 * table and shows the first state; SetState and SetSelected then change one value each and refresh
 * the visuals it touches. Taps go out through static subjects that carry the cell's pointer, so a
 * subscriber hears from all cells and must tell them apart.
 */
#include "game/screens/ShopPresenters.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/screens/Formatter.h"

namespace skylane {
using namespace engine;

void ShopItemStatePresenter::Selected(bool selected) {
    _selected = selected;
    for (GameObject* go : showOnSelect)
        if (go) go->SetActive(selected);
}

void ShopItemPresenter::Start() { WireButton(); }

void ShopItemPresenter::WireButton() {
    // Start and Initialize both come here, in either order. A listener id of -1 means not yet
    // wired, so one tap never fires twice.
    if (!button || _listener >= 0) return;
    _listener = button->onClick.AddListener([this] { OnTap(); });
}

void ShopItemPresenter::OnDestroy() {
    if (button && _listener >= 0) button->onClick.RemoveListener(_listener);
    _listener = -1;
}

void ShopItemPresenter::OnTap() {
    if (_currentState == ShopItemState::Empty) return;
    if (_selected)
        OnEventShopItemApply.OnNext(this);
    else
        OnEventShopItemSelected.OnNext(this);
}

void ShopItemPresenter::Initialize(const std::string& id, ResourceType type, ShopItemState state) {
    _id = id;
    _resourceType = type;
    _states = {{ShopItemState::Empty, stateEmpty},
               {ShopItemState::Used, stateUsed},
               {ShopItemState::Available, stateAvailable},
               {ShopItemState::Unavailable, stateUnavailable}};
    if (stateSelected) stateSelected->gameObject()->SetActive(false);
    SetState(state);
    WireButton();
}

void ShopItemPresenter::SetState(ShopItemState state) {
    _currentState = state;
    for (auto& [s, presenter] : _states) {
        if (!presenter) continue;
        // The highlight is set before the visual is shown, and cleared on the states that are
        // left.
        presenter->Selected(_selected && s == state);
        presenter->gameObject()->SetActive(s == state);
    }
}

void ShopItemPresenter::SetSelected(bool activate) {
    if (activate == _selected) return;
    _selected = activate;
    if (stateSelected) {
        stateSelected->gameObject()->SetActive(activate);
        stateSelected->Selected(activate);
    }
    // Only the current state's visual is touched; SetState applies the selection to another one
    // when it takes over.
    for (auto& [s, presenter] : _states)
        if (s == _currentState && presenter) presenter->Selected(activate);
}

void ShopItemPresenter::SetPrice(int price, ShopItemCurrency currency) {
    _price = price;
    _currency = currency;
    // An item paid by video shows the free label, but _price still keeps the number given.
    const std::string label = currency == ShopItemCurrency::Ads ? std::string(FreeLabel) : FormatNumber(price);
    for (Text* t : prices)
        if (t) t->text = label;
    auto show = [](const std::vector<GameObject*>& marks, bool on) {
        for (GameObject* go : marks)
            if (go) go->SetActive(on);
    };
    show(diamondImages, currency == ShopItemCurrency::Diamonds);
    show(coinImages, currency == ShopItemCurrency::Coins);
    show(adsImages, currency == ShopItemCurrency::Ads);
}

void ShopItemPresenter::SetTexture(std::shared_ptr<Texture> texture) {
    // Still icons and live renders exclude each other: SetTexture hides the first kind and
    // SetSprite the second, so the later call wins.
    for (Image* i : icons)
        if (i) i->gameObject()->SetActive(false);
    for (RawImage* r : realtimeIcons) {
        if (!r) continue;
        r->gameObject()->SetActive(true);
        r->texture = texture;
    }
}

void ShopItemPresenter::SetSprite(std::shared_ptr<Sprite> sprite) {
    for (RawImage* r : realtimeIcons)
        if (r) r->gameObject()->SetActive(false);
    for (Image* i : icons) {
        if (!i) continue;
        i->gameObject()->SetActive(sprite != nullptr);  // no picture rather than a blank square
        i->sprite = sprite;
    }
}

std::string ShopItemPresenter::FormatNumber(int num) { return Formatter::Money(num); }

}  // namespace skylane
