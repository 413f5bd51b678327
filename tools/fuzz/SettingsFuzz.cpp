// The profile's values and string lists: whatever the store holds under the profile's keys
// (any type, any bytes), the game reads values within their ranges and never crashes.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cmath>

#include "FuzzSupport.h"
#include "engine/platform/SettingsStore.h"
#include "game/progression/PlayerStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using skylane::PlayerStorage;
    static const char* keys[] = {PlayerStorage::Coins, PlayerStorage::Diamonds, PlayerStorage::Keys,
                                 PlayerStorage::FuelAmount, PlayerStorage::RepairAmount, PlayerStorage::Level,
                                 PlayerStorage::BoostBonusCoins, PlayerStorage::BoostSpeed,
                                 PlayerStorage::BoostAcceleration, PlayerStorage::Skin, PlayerStorage::Jetpack,
                                 PlayerStorage::WinnerAnimation, PlayerStorage::AvailableSkins,
                                 PlayerStorage::AvailableJetpacks, PlayerStorage::AvailableWinnerAnimations,
                                 PlayerStorage::HasReview, PlayerStorage::SawTutorial};
    fuzz::ErrorsName quiet("");  // the in-memory store names no file
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    store.DeleteAll();
    FuzzedDataProvider in(data, size);
    while (in.remaining_bytes() > 0) {
        const std::string key = keys[in.ConsumeIntegralInRange<size_t>(0, std::size(keys) - 1)];
        switch (in.ConsumeIntegralInRange(0, 2)) {
            case 0: store.SetInt(key, in.ConsumeIntegral<int>()); break;
            case 1: store.SetFloat(key, in.ConsumeFloatingPoint<float>()); break;
            default: store.SetString(key, in.ConsumeRandomLengthString(256)); break;
        }
    }
    PlayerStorage p(store);
    fuzz::Check(p.GetCoins() >= 0 && p.GetDiamonds() >= 0 && p.GetLevel() >= 0, "amounts");
    fuzz::Check(p.GetKeys() >= 0 && p.GetKeys() <= PlayerStorage::MaxKeys, "keys");
    fuzz::Check(p.GetFuelAmount() >= 0 && p.GetRepairAmount() >= 0, "fuel and repair");
    for (float b : {p.GetBoostCoins(), p.GetBoostSpeed(), p.GetBoostAcceleration()})
        fuzz::Check(std::isfinite(b) && b >= 0.f, "boost");
    fuzz::Check(p.GetBoostSpeed() <= PlayerStorage::MaxBoostSpeed, "boost speed");
    // Lists keep their empty pieces (the profile's own format); reading them must simply work.
    for (const auto& list : {p.GetAvailableSkins(), p.GetAvailableJetpacks(), p.GetAvailableWinnerAnimations()})
        fuzz::Check(!list.empty(), "the default entry is always there");
    (void)p.GetSkin();
    (void)p.GetJetpack();
    (void)p.GetWinnerAnimation();
    (void)p.GetReviewFlag();
    (void)p.GetTutorialFlag();
    // Writing the lists back keeps them readable.
    p.AddAvailableSkin("StickMan");
    fuzz::Check(!p.GetAvailableSkins().empty(), "a skin was added");
    return 0;
}
