#pragma once
// Position, rotation and scale in a hierarchy. World values are cached and recomputed lazily
// when this transform or an ancestor changes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/math/Mathf.h"

namespace engine {

class GameObject;
class Transform;

enum class Space { Self, World };

// Counters a walk kept across frames hangs on every node of a subtree, to tell cheaply whether
// anything it read there changed since (a cull group's reach, for one).
// `moved` serves walks that bound how far a subtree can reach, which a pure turn does not change:
// a rotation counts only when it can stretch (see Stretches). A node that is not active in the
// hierarchy is not counted; it counts when it becomes active.
struct SubtreeWatch {
    uint32_t moved = 0;     // a node's local position or scale, a stretching rotation, an activation
    uint32_t reshaped = 0;  // a node gained, lost or re-ordered children, or its object components
    const Transform* root = nullptr;  // the subtree it is hung on; null while no walk holds it
    bool shared = false;    // two walks' subtrees overlap: neither can rely on it

    // Squared lengths up to this are taken as one (rounding and blends keep them at or under it).
    static constexpr float UnitTurn = 1.f + 1e-6f;
    static bool Stretches(const Quaternion& q) { return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > UnitTurn; }
};

class Transform {
public:
    // Child lists come from the block pools: a scene's hierarchy is rebuilt from what the last one left.
    using ChildList = std::vector<Transform*, PoolAllocator<Transform*>>;

    explicit Transform(GameObject* owner) : _gameObject(owner) {}
    GameObject* gameObject() const { return _gameObject; }

    // local
    const Vector3& localPosition() const { return _localPosition; }
    const Quaternion& localRotation() const { return _localRotation; }
    const Vector3& localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    // Derived from the quaternion on each read, so angles may come back in another form than they
    // were set: a yaw of -90 reads as 270.
    Vector3 localEulerAngles() const { return Quat::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

    // world
    Vector3 position() const {
        Refresh();
        return _worldPosition;
    }
    Quaternion rotation() const {
        Refresh();
        return _worldRotation;
    }
    Vector3 lossyScale() const {
        Refresh();
        return _worldScale;
    }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return Quat::ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
    Vector3 forward() const { return Quat::Rotate(rotation(), Vec3::forward); }
    Vector3 right() const { return Quat::Rotate(rotation(), Vec3::right); }
    Vector3 up() const { return Quat::Rotate(rotation(), Vec3::up); }
    void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }
    const Matrix4x4& localToWorldMatrix() const {
        Refresh();
        if (_matrixStale) BuildMatrix();
        return _matrix;
    }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Applies rotation alone, so neither the position nor the scale of the hierarchy affects the
    // result.
    Vector3 TransformDirection(const Vector3& d) const { return Quat::Rotate(rotation(), d); }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quat::Rotate(Quat::Inverse(rotation()), d); }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& d, Space space = Space::Self);
    void Rotate(const Vector3& euler, Space space = Space::Self);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vec3::up);

    // hierarchy
    Transform* parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return (int)_children.size(); }
    Transform* GetChild(int i) const { return _children[(size_t)i]; }
    const ChildList& children() const { return _children; }
    // Room for children that will come and go during play (re-parenting then allocates nothing).
    void ReserveChildren(int n) { _children.reserve((size_t)(n > 0 ? n : 0)); }
    Transform* Find(const std::string& path) const;  // "a/b/c" by child names
    Transform* root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling() { SetSiblingIndex((int)(_parent ? _parent->_children.size() : 0) - 1); }
    bool IsChildOf(const Transform* t) const;

    // Changes whenever any transform anywhere gains, loses or re-orders children: walks kept
    // across frames check it.
    static uint64_t HierarchyVersion() { return _hierarchyVersion; }

    // The watch hung on this node, if any. `moves`: whether its own local values count (the
    // root of a watched subtree moves freely without touching what is kept below it).
    SubtreeWatch* watch() const { return _watch; }
    void SetWatch(SubtreeWatch* w, bool moves) {
        _watch = w;
        _watchMoves = moves;
    }

    // A counter bumped each time this transform's world pose goes stale (moved itself or below a
    // moved parent), for lists that keep boxes over many renderers that mostly stand still.
    uint32_t* poseWatch() const { return _poseWatch; }
    void SetPoseWatch(uint32_t* w) { _poseWatch = w; }

    // Bumped on every change of this transform's world pose (own or inherited).
    uint32_t version() const {
        Refresh();
        return _version;
    }

private:
    friend class GameObject;
    friend class Runtime;
    void MarkDirty();
    void NoteMoved();
    void NoteReshaped() {
        if (_watch) ++_watch->reshaped;
    }
    // Inline so the common case, nothing moved, costs a test at the caller.
    void Refresh() const {
        if (_dirty) Recompute();
    }
    void Recompute() const;
    // The matrix waits until someone asks: the bones of a rig move every frame, and only the
    // parts that draw need theirs.
    void BuildMatrix() const;

    static inline uint64_t _hierarchyVersion = 1;
    GameObject* _gameObject;
    Vector3 _localPosition{0.f};
    Quaternion _localRotation = Quat::Identity();
    Vector3 _localScale{1.f};
    Transform* _parent = nullptr;
    ChildList _children;
    SubtreeWatch* _watch = nullptr;
    bool _watchMoves = false;
    uint32_t* _poseWatch = nullptr;

    mutable bool _dirty = true;
    mutable bool _matrixStale = true;
    mutable Vector3 _worldPosition{0.f};
    mutable Quaternion _worldRotation = Quat::Identity();
    mutable Vector3 _worldScale{1.f};
    mutable Matrix4x4 _matrix{1.f};
    mutable uint32_t _version = 1;
};

}  // namespace engine
