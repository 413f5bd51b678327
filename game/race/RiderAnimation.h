#pragma once
// What the race asks of a rider's character: the lean fed every frame, a trick, the celebration on
// the winners' platform and the jetpack going out. The rider body's skinner implements it; the race
// and the pickups find it on the body and never see the character rigs.
#include "game/character/AppearanceIds.h"

namespace skylane {

class IRiderAnimation {
public:
    virtual ~IRiderAnimation() = default;
    // The normalized steering command (x right, y up).
    virtual void SetDirection(float x, float y) = 0;
    virtual void TrickAnimation() = 0;
    virtual void ChangeToWinAnimation(Win win, bool rootMotion) = 0;
    virtual void ChangeToLooseAnimation(Loose loose, bool rootMotion) = 0;
    virtual void StopJetpack() = 0;
};

}  // namespace skylane
