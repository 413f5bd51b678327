#pragma once
// The root of a moving hierarchy whose renderers the camera first culls together. A box that
// surely holds every renderer below it is worked out from local positions and scales alone (no
// world matrices): when that box is out of view, so is each renderer under it, and none of their
// world poses need bringing up to date. Otherwise the renderers are tested one by one as usual, so
// what is drawn is the same either way. A rider's rig (dozens of parts its animation moves every
// frame, most riders out of view) is the case it is for.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

class Mesh;
class MeshRenderer;

// Told by the camera pass when its group turns out to be in view (before the group's renderers
// are tested), and when the group goes away.
class CullGroupWatcher {
public:
    virtual void GroupInView() = 0;
    virtual void GroupGone() = 0;

protected:
    ~CullGroupWatcher() = default;
};

class CullGroup : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Sets `culledPass` to `stamp` when the whole group is outside one of the planes (normals
    // pointing inwards). Returns whether it did.
    bool MarkCulled(const Plane3 planes[6], uint64_t stamp);
    uint64_t culledPass = 0;
    // The last pass that tested it (0 before any).
    uint64_t testedPass = 0;
    // Whether the last pass that tested it found it wholly out of view.
    bool CulledLastPass() const { return testedPass != 0 && culledPass == testedPass; }
    CullGroupWatcher* watcher = nullptr;
    // The renderers below it (active or not), brought up to date with the hierarchy first.
    const std::vector<MeshRenderer*>& Parts();
    // Half the side of the box around this object's position that holds every renderer below.
    float Reach();

private:
    bool PartsStale() const;
    // The reach with the root's own world rotation and scale taken as one: the real reach is at
    // most this times the root's stretch and scale (stretches and scales multiply down the chain,
    // and the stretch of a product of turns is at most the product of their stretches). Kept
    // while nothing below the root changed (the root itself moves freely).
    float LocalReach();
    bool KeptReachHolds() const;
    void Claim(const Transform* t, bool isRoot);
    static constexpr size_t StartRoom = 256;
    // Depth first, parents before children: an inactive object's subtree is skipped in one jump.
    struct Node {
        const Transform* transform;
        int parent;           // index in _nodes, -1 for the root
        int end;              // one past the last node of its subtree
        int partFirst, partEnd;  // its renderers in _parts
    };
    void Collect();
    void Add(const Transform* t, int parent);
    std::vector<Node> _nodes;
    std::vector<MeshRenderer*> _parts;
    // Per node: how far it can be from the root, its largest world scale, and the squared length
    // of its world rotation (animation blends need not keep quaternions at length one).
    struct NodeBound {
        float reach, scale, turn;
    };
    std::vector<NodeBound> _bound;
    uint64_t _hierarchySeen = 0, _componentsSeen = 0;
    // Hung on every node below (see SubtreeWatch); null before Awake.
    SubtreeWatch* _watch = nullptr;
    uint32_t _reshapedSeen = 0, _movedSeen = 0;
    bool _collected = false, _reachKept = false;
    float _localReach = 0.f;
    // Each part's mesh and its version when the kept reach was worked out.
    struct PartMesh {
        const Mesh* mesh;
        uint32_t version;
    };
    std::vector<PartMesh> _partMeshes;
};

}  // namespace engine
