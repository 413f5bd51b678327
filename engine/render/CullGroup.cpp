#include "engine/render/CullGroup.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/GameObject.h"
#include "engine/core/WithRoom.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/detail/Registry.h"

namespace engine {
namespace {
float GroupLargestAbs(const Vector3& v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }
float GroupSqrLength(const Quaternion& q) { return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w; }
// How much rotating by a quaternion of squared length `n` can stretch a vector: the rotation
// formula is I + n (R - I) for the unit rotation R, so at most max(1, 2n - 1).
float GroupStretch(float n) { return std::max(1.f, 2.f * n - 1.f); }

// Watches live as long as the process (a transform may still point at one its group let go of);
// one let go is handed to the next group.
struct GroupWatchPool {
    // Made up front with room for the groups that come and go during a race, so neither taking
    // one nor letting one go allocates then.
    GroupWatchPool() {
        free.reserve(256);
        for (int i = 0; i < 64; ++i) free.push_back(&all.emplace_back());
    }
    std::deque<SubtreeWatch> all;
    std::vector<SubtreeWatch*> free;
};
GroupWatchPool& GroupWatches() {
    static GroupWatchPool pool;
    return pool;
}
}  // namespace

void CullGroup::Awake() {
    // Made with the object, before the race runs: a rider's rig with its looks fits in this.
    _nodes.reserve(StartRoom);
    _parts.reserve(StartRoom);
    _bound.reserve(StartRoom);
    _partMeshes.reserve(StartRoom);
    auto& pool = GroupWatches();
    if (pool.free.empty()) {
        _watch = &pool.all.emplace_back();
        // Room to hand every watch back: groups destroyed mid-race return theirs without this
        // list growing.
        if (pool.free.capacity() < pool.all.size()) pool.free.reserve(2 * pool.all.size());
    } else {
        _watch = pool.free.back();
        pool.free.pop_back();
    }
    _watch->root = transform();
    _watch->shared = false;
}

void CullGroup::OnEnable() { detail::RegistryAddCounted(detail::Registry().cullGroups, this); }
void CullGroup::OnDisable() { detail::RegistryRemoveCounted(detail::Registry().cullGroups, this); }
void CullGroup::OnDestroy() {
    if (watcher) watcher->GroupGone();
    watcher = nullptr;
    if (_watch) {
        _watch->root = nullptr;
        GroupWatches().free.push_back(_watch);
        _watch = nullptr;
    }
    detail::RegistryRemoveCounted(detail::Registry().cullGroups, this);
}

bool CullGroup::PartsStale() const {
    // Alone on its subtree, the group hears of every change below it through its watch; when it
    // overlaps another, any change anywhere counts.
    if (!_collected) return true;
    if (_watch && !_watch->shared) return _watch->reshaped != _reshapedSeen;
    return _hierarchySeen != Transform::HierarchyVersion() || _componentsSeen != GameObject::ComponentsVersion();
}

const std::vector<MeshRenderer*>& CullGroup::Parts() {
    if (PartsStale()) Collect();
    return _parts;
}

void CullGroup::Claim(const Transform* t, bool isRoot) {
    if (!_watch) return;
    Transform* node = const_cast<Transform*>(t);
    SubtreeWatch* held = node->watch();
    if (held && held != _watch && held->root && t->IsChildOf(held->root)) {
        // Inside another group's subtree too: changes here would reach only one of the two.
        held->shared = true;
        _watch->shared = true;
        return;
    }
    node->SetWatch(_watch, !isRoot);
}

void CullGroup::Add(const Transform* t, int parent) {
    static std::vector<MeshRenderer*> found = WithRoom<MeshRenderer*>(16);
    const int i = (int)_nodes.size();
    Claim(t, parent < 0);
    found.clear();
    t->gameObject()->GetComponents(found);
    const int first = (int)_parts.size();
    _parts.insert(_parts.end(), found.begin(), found.end());
    _nodes.push_back({t, parent, 0, first, (int)_parts.size()});
    for (const Transform* c : t->children()) Add(c, i);
    // A branch without renderers (an empty socket, a bone nothing hangs on) bounds nothing.
    if (i > 0 && (int)_parts.size() == first) {
        _nodes.resize((size_t)i);
        return;
    }
    _nodes[(size_t)i].end = (int)_nodes.size();
}

void CullGroup::Collect() {
    _nodes.clear();
    _parts.clear();
    Add(transform(), -1);
    // Room to spare, made with the first walk: looks and items that come and go mid-race (a crown
    // passing to the leader) then fit without allocating. A walk that still leaves that much room
    // keeps the lists as they are.
    constexpr size_t spare = 32;
    const size_t used = std::max(_nodes.size(), _parts.size());
    const size_t room = std::max<size_t>(used * 2 + spare, StartRoom);
    auto roomIn = [used, room](auto& v) {
        if (v.capacity() < used + spare) v.reserve(room);
    };
    roomIn(_nodes);
    roomIn(_parts);
    roomIn(_bound);
    roomIn(_partMeshes);
    _bound.resize(_nodes.size());
    _hierarchySeen = Transform::HierarchyVersion();
    _componentsSeen = GameObject::ComponentsVersion();
    if (_watch) _reshapedSeen = _watch->reshaped;
    _collected = true;
    _reachKept = false;
}

bool CullGroup::KeptReachHolds() const {
    if (!_reachKept || !_watch || _watch->shared || _watch->moved != _movedSeen) return false;
    for (size_t k = 0; k < _parts.size(); ++k) {
        const Mesh* m = _parts[k]->sharedMesh.get();
        if (m != _partMeshes[k].mesh || (m && m->version() != _partMeshes[k].version)) return false;
    }
    return true;
}

float CullGroup::Reach() {
    Parts();
    const Transform* root = transform();
    const float rootStretch = GroupStretch(GroupSqrLength(root->rotation())) * GroupLargestAbs(root->lossyScale());
    if (!KeptReachHolds()) {
        _localReach = LocalReach();
        _partMeshes.clear();
        for (const MeshRenderer* r : _parts) {
            const Mesh* m = r->sharedMesh.get();
            _partMeshes.push_back({m, m ? m->version() : 0u});
        }
        _movedSeen = _watch ? _watch->moved : 0;
        _reachKept = true;
    }
    return rootStretch * _localReach;
}

float CullGroup::LocalReach() {
    // A child sits at parent + rotation(parent scale * local position): no farther from its parent
    // than the parent's stretch and largest scale times its local distance. Scales multiply down
    // the chain, and so do the rotations' squared lengths. A renderer's world box is centred within
    // stretch * scale * |mesh centre| of its object, and each of its half sizes is at most
    // stretch * scale * |mesh extents| (a row of the matrix against the extents). Renderers under an
    // inactive object are not drawn, so their subtree is passed over.
    float reach = 0.f;
    const size_t n = _nodes.size();
    for (size_t i = 0; i < n;) {
        const Node& node = _nodes[i];
        const Transform* t = node.transform;
        if (i == 0) {
            _bound[0] = {0.f, 1.f, 1.f};
        } else {
            if (!t->gameObject()->activeSelf()) {
                i = (size_t)node.end;
                continue;
            }
            const size_t up = (size_t)node.parent;
            const NodeBound& above = _bound[up];
            NodeBound& b = _bound[i];
            b.reach = above.reach + GroupStretch(above.turn) * above.scale * Vec3::Magnitude(t->localPosition());
            b.scale = above.scale * GroupLargestAbs(t->localScale());
            // Lengths at or under UnitTurn all count as UnitTurn, so the kept reach outlives any
            // number of turns (the watch counts only rotations past it).
            b.turn = above.turn * std::max(GroupSqrLength(t->localRotation()), SubtreeWatch::UnitTurn);
        }
        if (node.partFirst != node.partEnd) {
            const NodeBound& b = _bound[i];
            const float stretch = GroupStretch(b.turn) * b.scale;
            for (int k = node.partFirst; k < node.partEnd; ++k) {
                const MeshRenderer* r = _parts[(size_t)k];
                if (!r->sharedMesh) continue;
                const Bounds& mb = r->sharedMesh->bounds();
                reach = std::max(reach, b.reach + stretch * (Vec3::Magnitude(mb.center) + Vec3::Magnitude(mb.extents)));
            }
        }
        ++i;
    }
    return reach;
}

bool CullGroup::MarkCulled(const Plane3 planes[6], uint64_t stamp) {
    testedPass = stamp;
    // The box is around the root: with the root itself in view it cannot be out, and the walk
    // can be spared.
    const Vector3 root = transform()->position();
    bool rootInside = true;
    for (int k = 0; k < 6 && rootInside; ++k) rootInside = Vec3::Dot(planes[k].normal, root) + planes[k].distance >= 0.f;
    if (rootInside) return false;
    const float reach = Reach();
    if (!std::isfinite(reach)) return false;
    const Vector3 at = transform()->position();
    const float far = Vec3::Magnitude(at) + reach;
    for (int k = 0; k < 6; ++k) {
        const Plane3& pl = planes[k];
        const float n = std::fabs(pl.normal.x) + std::fabs(pl.normal.y) + std::fabs(pl.normal.z);
        // Room for the rounding in the world poses the renderers would be tested with one by one.
        const float slack = 1e-3f * n + 4e-5f * (n * far + std::fabs(pl.distance));
        if (Vec3::Dot(pl.normal, at) + pl.distance < -(reach * n + slack)) {
            culledPass = stamp;
            return true;
        }
    }
    return false;
}

}  // namespace engine
