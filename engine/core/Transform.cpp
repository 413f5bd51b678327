#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Bit for bit: a value set again unchanged (an animation holding a bone, physics writing back a
// body at rest) keeps the world pose and the version, so nothing below it is recomputed. -0 and +0
// count as different, so the world pose stays exactly what a refresh would give.
template <typename T>
bool SameTransformBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::MarkDirty() {
    // A dirty transform has dirty descendants: they were marked with it, a child only becomes
    // clean by refreshing its parents first, and a re-parented child is marked when it moves.
    // An animated rig sets every bone each frame; without this each set walks the whole limb.
    if (_dirty) return;
    _dirty = true;
    ++_version;
    // Clean until now, so its watcher has seen every earlier move: one bump per stale spell.
    if (_poseWatch) ++*_poseWatch;
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::NoteMoved() {
    // A hidden node is counted when it shows again (GameObject::UpdateInHierarchy).
    if (_watch && _watchMoves && _gameObject->activeInHierarchy()) ++_watch->moved;
}

void Transform::Recompute() const {
    if (_parent) {
        _parent->Refresh();
        _worldRotation = Quat::Mul(_parent->_worldRotation, _localRotation);
        _worldScale = _parent->_worldScale * _localScale;
        _worldPosition = _parent->_worldPosition + Quat::Rotate(_parent->_worldRotation, _parent->_worldScale * _localPosition);
    } else {
        _worldRotation = _localRotation;
        _worldScale = _localScale;
        _worldPosition = _localPosition;
    }
    _matrixStale = true;
    _dirty = false;
}

void Transform::BuildMatrix() const {
    glm::mat4 m = glm::mat4_cast(_worldRotation);
    m[0] *= _worldScale.x;
    m[1] *= _worldScale.y;
    m[2] *= _worldScale.z;
    m[3] = glm::vec4(_worldPosition, 1.f);
    _matrix = m;
    _matrixStale = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (SameTransformBits(p, _localPosition)) return;
    _localPosition = p;
    NoteMoved();
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    if (SameTransformBits(q, _localRotation)) return;
    if (_watch && _watchMoves && (SubtreeWatch::Stretches(_localRotation) || SubtreeWatch::Stretches(q))) NoteMoved();
    _localRotation = q;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    if (SameTransformBits(s, _localScale)) return;
    _localScale = s;
    NoteMoved();
    MarkDirty();
}


void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(_parent ? Quat::Mul(Quat::Inverse(_parent->rotation()), q) : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    Refresh();
    return _worldPosition + Quat::Rotate(_worldRotation, _worldScale * p);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    Refresh();
    return Quat::Rotate(_worldRotation, _worldScale * v);
}

// Undoes TransformPoint in reverse order: with position 10 and scale 2, world x 16 becomes (16 -
// 10) / 2 = 3. An axis with zero scale gives 0 instead of a division by zero.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    Refresh();
    Vector3 local = Quat::Rotate(Quat::Inverse(_worldRotation), p - _worldPosition);
    auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return {safeDiv(local.x, _worldScale.x), safeDiv(local.y, _worldScale.y), safeDiv(local.z, _worldScale.z)};
}

void Transform::Translate(const Vector3& d, Space space) {
    if (space == Space::World)
        SetPosition(position() + d);
    else
        SetPosition(position() + TransformDirection(d));
}

void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion e = Quat::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    if (space == Space::Self)
        SetLocalRotation(Quat::Mul(_localRotation, e));
    else
        SetRotation(Quat::Mul(e, rotation()));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 f = worldPoint - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation is kept.
    if (Vec3::SqrMagnitude(f) < 1e-12f) return;
    SetRotation(Quat::LookRotation(f, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("'{}' cannot become a child of its own descendant '{}'", _gameObject->name,
                   parent->_gameObject->name);
        return;
    }
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (_parent) {
        auto& v = _parent->_children;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        _parent->NoteReshaped();
    }
    _parent = parent;
    if (_parent) {
        _parent->_children.push_back(this);
        _parent->NoteReshaped();
    }
    NoteMoved();
    ++_hierarchyVersion;
    if (worldPositionStays) {
        if (_parent) {
            _localPosition = _parent->InverseTransformPoint(wp);
            _localRotation = Quat::Mul(Quat::Inverse(_parent->rotation()), wr);
            Vector3 ps = _parent->lossyScale();
            _localScale = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            _localPosition = wp;
            _localRotation = wr;
            _localScale = ws;
        }
    }
    MarkDirty();
    _gameObject->OnParentChanged();
}

// Matches one path part per level. If a child has the right name but lacks the rest of the path,
// the next sibling of that name is tried.
Transform* Transform::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : _children) {
        if (c->_gameObject->name == head) {
            if (slash == std::string::npos) return c;
            if (Transform* r = c->Find(path.substr(slash + 1))) return r;
        }
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& v = _parent->_children;
    return (int)(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!_parent) return;
    auto& v = _parent->_children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    i = std::clamp(i, 0, (int)v.size());
    v.insert(v.begin() + i, this);
    _parent->NoteReshaped();
    ++_hierarchyVersion;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->_parent)
        if (p == t) return true;
    return false;
}

}  // namespace engine

