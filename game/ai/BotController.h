#pragma once
// Ticks the bots' driving: each call serves one bot, in turn, so every bot is served once per
// (number of bots) ticks. The bot list is collected again whenever the registry's count changes.
#include <vector>

#include "engine/rx/Disposable.h"

namespace skylane {

class RacerController;
class RacerPresenter;
class AIInput;

class BotController {
public:
    void Initialize(RacerController* racers);
    void CollectBots();
    void Subscribe();
    void Unsubscribe();
    void UpdateMoving();
    void UpdateSkill();
    const std::vector<AIInput*>& Bots() const { return _botsInputs; }

private:
    RacerController* _racerController = nullptr;
    std::vector<RacerPresenter*> _bots;
    std::vector<AIInput*> _botsInputs;
    engine::rx::CompositeDisposable _disposable;
    int _currentBotInputSkill = 0;
    int _currentBotInputMoving = 0;
};

}  // namespace skylane
