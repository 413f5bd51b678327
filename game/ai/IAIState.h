#pragma once
// One state of a bot's state machine. Update returns the state to run next; handing back the
// same object keeps it. States are shared so a state can hand back itself.
#include <memory>

namespace skylane {

class AIInput;

class IAIState : public std::enable_shared_from_this<IAIState> {
public:
    virtual ~IAIState() = default;
    virtual std::shared_ptr<IAIState> Update(AIInput& input) = 0;
    virtual void OnExit(AIInput& input) = 0;
    virtual void OnEnter(AIInput& input) = 0;

protected:
    std::shared_ptr<IAIState> Self() { return shared_from_this(); }
};

}  // namespace skylane
