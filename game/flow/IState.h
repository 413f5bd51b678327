#pragma once
// A race loop state. Update returns the state the machine must be in after this frame (itself to stay).
#include <memory>

namespace skylane {

class IState {
public:
    virtual ~IState() = default;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    // Returns nullptr to stay, or the next state.
    virtual std::unique_ptr<IState> Update() = 0;
};

}  // namespace skylane
