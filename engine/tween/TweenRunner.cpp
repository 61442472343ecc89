/*
 * Drives timed changes of transform properties and of values behind getters and setters, and
 * answers the handles that control them. Make fills a pooled slot and appends its index to the
 * active list; Update passes live slots to Advance, which waits out the delay, captures the start
 * value and applies eased values until Finish writes the end. Kills go through the same Finish. A
 * finished slot is only marked Dead, and Update alone removes entries from the active list, so
 * callbacks may make and kill tweens in the middle of a pass. Nothing here locks, so runners and
 * their handles must stay on one thread.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

constexpr float Pi = 3.14159265358979f;
// Frame times are floats: sixty frames of 1/60 s must finish a one-second tween on the
// sixtieth frame, not one frame late because the sum came out a hair short.
constexpr float TimeTolerance = 1e-5f;

struct LiveRunner {
    TweenRunner* runner;
    uint64_t serial;
};

// Handles outlive runners (a test's World goes, a component still holds a Tween), so a handle
// checks its runner here before touching it.
std::vector<LiveRunner>& LiveRunners() {
    // First built inside a runner's constructor, so it is destroyed after any runner with static
    // lifetime, whose destructor still needs it.
    static std::vector<LiveRunner> runners;
    return runners;
}
uint64_t NextRunnerSerial() {
    // Serials start at 1 and are not reused. They tell a new runner apart from a destroyed one
    // that had the same address.
    static uint64_t serial = 0;
    return ++serial;
}

// Rotations are stored in a vec4 as x, y, z, w, while the glm::quat constructor takes w first.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 Xyz(const glm::vec4& v) { return {v.x, v.y, v.z}; }

// The fraction is not clamped: from 2 to 4 at 1.1 gives 4.2, which back and elastic eases rely on.
// Rotations use glm::slerp, which takes the shorter arc, so whole turns need RotateBy.
glm::vec4 Interpolate(TweenValueType type, const glm::vec4& from, const glm::vec4& to, float t) {
    if (type == TweenValueType::Rotation) return FromQuat(glm::slerp(ToQuat(from), ToQuat(to), t));
    return from + (to - from) * t;
}

}  // namespace

// --- Tween handle ---------------------------------------------------------------------

TweenSlot* Tween::Resolve() const {
    // The runner pointer may dangle, so it is only compared with the live list until a match on
    // address and serial proves it usable. The generation then rejects a slot that has been
    // reused, and the state check rejects a Dead one that Update has not yet freed.
    if (!_runner) return nullptr;
    bool live = false;
    for (const LiveRunner& r : LiveRunners())
        if (r.runner == _runner && r.serial == _runnerSerial) live = true;
    if (!live || _index >= _runner->_slotCount) return nullptr;
    TweenSlot& slot = _runner->SlotAt(_index);
    if (slot.generation != _generation) return nullptr;
    if (slot.state != TweenState::Waiting && slot.state != TweenState::Running) return nullptr;
    return &slot;
}

Tween& Tween::SetDelay(float seconds) {
    // The started flag is set when the start value is captured, not when the tween is made. A new
    // tween is already Running but not started, so it still accepts a delay; a delay of zero or
    // less puts a waiting tween back to Running.
    if (TweenSlot* s = Resolve(); s && !s->started) {
        s->delay = std::max(0.0f, seconds);
        s->state = s->delay > 0.0f ? TweenState::Waiting : TweenState::Running;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenSlot* s = Resolve()) s->ease = ease;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (TweenSlot* s = Resolve()) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    if (Resolve()) _runner->FunctionsAt(_index).onComplete = std::move(callback);
    return *this;
}

bool Tween::IsActive() const { return Resolve() != nullptr; }

bool Tween::IsPlaying() const {
    const TweenSlot* s = Resolve();
    return s && s->state == TweenState::Running;
}

float Tween::Duration() const {
    const TweenSlot* s = Resolve();
    return s ? s->duration : 0.0f;
}

float Tween::Elapsed() const {
    const TweenSlot* s = Resolve();
    return s ? s->elapsed : 0.0f;
}

void Tween::Kill(bool complete) {
    if (Resolve()) _runner->Finish(_index, complete);
}

// --- Runner -----------------------------------------------------------------------------

TweenRunner::TweenRunner() : _serial(NextRunnerSerial()) { LiveRunners().push_back({this, _serial}); }

TweenRunner::~TweenRunner() {
    auto& runners = LiveRunners();
    // From here on every handle to this runner fails Resolve. Tweens still running are dropped
    // without their completion callbacks.
    std::erase_if(runners, [this](const LiveRunner& r) { return r.runner == this; });
}

void TweenRunner::Reserve(int count) {
    while (_slotCount < static_cast<uint32_t>(std::max(count, 0))) {
        // Storage grows by whole chunks and existing chunks never move, so a slot reference held
        // in Advance or Finish survives a callback that grows the pool. Reserve(600) makes two
        // chunks of 512 but hands out only indices 0 to 599; the rest of the second chunk is used
        // by later growth.
        if (_slotCount % ChunkSize == 0) {
            _chunks.push_back(std::make_unique<TweenSlot[]>(ChunkSize));
            _functionChunks.push_back(std::make_unique<TweenFunctions[]>(ChunkSize));
        }
        _freeList.push_back(_slotCount++);
    }
    // Free slots are taken from the back; keep low indices first for a tidy memory walk.
    std::sort(_freeList.begin(), _freeList.end(), std::greater<>());
    // An index normally appears once in the list, so room for every slot lets Make append without
    // allocating.
    _active.reserve(_slotCount);
}

uint32_t TweenRunner::Allocate() {
    if (_freeList.empty()) Reserve(static_cast<int>(_slotCount + ChunkSize));
    const uint32_t index = _freeList.back();
    _freeList.pop_back();
    return index;
}

// Called only from Update, as the index leaves the active list. Resetting the functions releases
// what they captured, so a killed material tween keeps its material alive until the next Update.
void TweenRunner::Free(uint32_t index) {
    TweenSlot& s = SlotAt(index);
    s.state = TweenState::Free;
    TweenFunctions& f = FunctionsAt(index);
    f.getter.Reset();
    f.setter.Reset();
    f.onComplete.Reset();
    // The new generation turns away handles to the previous tween. On wraparound it skips 0, the
    // value a default handle holds.
    if (++s.generation == 0) s.generation = 1;
    _freeList.push_back(index);
}

Tween TweenRunner::Make(TweenKind kind, TweenValueType type, const Object* target, const glm::vec4& to,
                        float duration) {
    // Transform kinds are refused without a target because Capture and Apply dereference it. A
    // Custom tween may go without one.
    if (kind != TweenKind::Custom && !target) {
        Log::Warning("Tween on a missing transform ignored");
        return {};
    }
    const uint32_t index = Allocate();
    TweenSlot& s = SlotAt(index);
    s.state = TweenState::Running;
    s.kind = kind;
    s.valueType = type;
    s.ease = DefaultEase;
    s.unscaled = false;
    s.started = false;
    // Remembered separately because a handle that resolves to null cannot tell a destroyed target
    // from a tween that never had one.
    s.hasTarget = target != nullptr;
    s.delay = 0.0f;
    s.duration = std::max(0.0f, duration);
    s.elapsed = 0.0f;
    s.param = 0.0f;
    s.target = target ? target->GetHandle() : Handle{};
    s.targetObject = {};
    // The owning game object is recorded as well, so that killing by game object also finds tweens
    // made on its components.
    if (auto* c = dynamic_cast<const Component*>(target); c && c->GetGameObject())
        s.targetObject = c->GetGameObject()->GetHandle();
    s.id = nullptr;
    // A placeholder: Capture reads the real start value when the tween first runs.
    s.from = glm::vec4(0.0f);
    s.to = to;
    _active.push_back(index);
    ++_live;
    Tween t;
    t._runner = this;
    t._runnerSerial = _serial;
    t._index = index;
    t._generation = s.generation;
    return t;
}

Tween TweenRunner::MakeCustom(TweenValueType type, const Object* target, TweenGetter getter, TweenSetter setter,
                              const glm::vec4& to, float duration) {
    // Make refuses only the transform kinds, so the index here belongs to a freshly made slot.
    // Slot and functions share that index in two parallel sets of chunks.
    Tween t = Make(TweenKind::Custom, type, target, to, duration);
    TweenFunctions& f = FunctionsAt(t._index);
    f.getter = std::move(getter);
    f.setter = std::move(setter);
    return t;
}

Tween TweenRunner::Move(Transform* target, const glm::vec3& position, float duration) {
    return Make(TweenKind::Position, TweenValueType::Vector3, target, glm::vec4(position, 0.0f), duration);
}

Tween TweenRunner::MoveLocal(Transform* target, const glm::vec3& localPosition, float duration) {
    return Make(TweenKind::LocalPosition, TweenValueType::Vector3, target, glm::vec4(localPosition, 0.0f), duration);
}

Tween TweenRunner::Rotate(Transform* target, const glm::quat& rotation, float duration) {
    return Make(TweenKind::Rotation, TweenValueType::Rotation, target, FromQuat(rotation), duration);
}

Tween TweenRunner::RotateLocal(Transform* target, const glm::quat& localRotation, float duration) {
    return Make(TweenKind::LocalRotation, TweenValueType::Rotation, target, FromQuat(localRotation), duration);
}

Tween TweenRunner::RotateBy(Transform* target, const glm::vec3& eulerDegrees, float duration, bool localAxes) {
    // For these kinds the stored end value is an amount to turn in degrees, not a final rotation.
    // Apply scales the angles before building a quaternion, which preserves turns beyond 180
    // degrees.
    return Make(localAxes ? TweenKind::RotateByLocal : TweenKind::RotateByWorld, TweenValueType::Vector3, target,
                glm::vec4(eulerDegrees, 0.0f), duration);
}

Tween TweenRunner::Scale(Transform* target, const glm::vec3& localScale, float duration) {
    return Make(TweenKind::LocalScale, TweenValueType::Vector3, target, glm::vec4(localScale, 0.0f), duration);
}

Tween TweenRunner::PunchScale(Transform* target, const glm::vec3& punch, float duration, float vibrato) {
    Tween t = Make(TweenKind::PunchLocalScale, TweenValueType::Vector3, target, glm::vec4(punch, 0.0f), duration);
    // The vibrato is the number of full waves; the floor of 0.5 leaves a single outward swing and
    // return.
    SlotAt(t._index).param = std::max(vibrato, 0.5f);
    // Apply shapes and fades the wave itself, so time is fed in evenly rather than through the
    // default ease.
    SlotAt(t._index).ease = Ease::Linear;
    return t;
}

void TweenRunner::SetId(const Tween& tween, const void* id) {
    // Ignored for a tween that has ended or that belongs to another runner.
    if (TweenSlot* s = tween.Resolve(); s && tween._runner == this) s->id = id;
}

// Runs once, after the delay, so the tween starts from whatever the value has become by then, not
// from its value when the tween was made.
void TweenRunner::Capture(uint32_t index, TweenSlot& s, Transform* t) {
    switch (s.kind) {
        case TweenKind::Custom: s.from = FunctionsAt(index).getter(); break;
        case TweenKind::Position: s.from = glm::vec4(t->Position(), 0.0f); break;
        case TweenKind::LocalPosition: s.from = glm::vec4(t->LocalPosition(), 0.0f); break;
        case TweenKind::Rotation:
        case TweenKind::RotateByWorld: s.from = FromQuat(t->Rotation()); break;
        case TweenKind::LocalRotation:
        case TweenKind::RotateByLocal: s.from = FromQuat(t->LocalRotation()); break;
        case TweenKind::LocalScale:
        case TweenKind::PunchLocalScale: s.from = glm::vec4(t->LocalScale(), 0.0f); break;
    }
    s.started = true;
}

// At the end the stored target is written directly, since from + (to - from) can miss it by
// rounding. The RotateBy and punch kinds hold an offset in that field, so they still build their
// end from the captured start.
void TweenRunner::Apply(uint32_t index, TweenSlot& s, Transform* t, float eased, bool atEnd) {
    switch (s.kind) {
        case TweenKind::Custom:
            FunctionsAt(index).setter(atEnd ? s.to : Interpolate(s.valueType, s.from, s.to, eased));
            break;
        case TweenKind::Position:
            t->SetPosition(atEnd ? Xyz(s.to) : Xyz(Interpolate(s.valueType, s.from, s.to, eased)));
            break;
        case TweenKind::LocalPosition:
            t->SetLocalPosition(atEnd ? Xyz(s.to) : Xyz(Interpolate(s.valueType, s.from, s.to, eased)));
            break;
        case TweenKind::Rotation:
            t->SetRotation(atEnd ? ToQuat(s.to) : ToQuat(Interpolate(s.valueType, s.from, s.to, eased)));
            break;
        case TweenKind::LocalRotation:
            t->SetLocalRotation(atEnd ? ToQuat(s.to) : ToQuat(Interpolate(s.valueType, s.from, s.to, eased)));
            break;
        case TweenKind::RotateByLocal:
            // Multiplying on the right turns about the object's own axes; the world kind below
            // multiplies on the left. An amount of 360 at progress 0.25 is a turn of 90 degrees
            // from the captured start, so no error builds up over frames.
            t->SetLocalRotation(ToQuat(s.from) * Math::Euler(Xyz(s.to) * (atEnd ? 1.0f : eased)));
            break;
        case TweenKind::RotateByWorld:
            t->SetRotation(Math::Euler(Xyz(s.to) * (atEnd ? 1.0f : eased)) * ToQuat(s.from));
            break;
        case TweenKind::LocalScale:
            t->SetLocalScale(atEnd ? Xyz(s.to) : Xyz(Interpolate(s.valueType, s.from, s.to, eased)));
            break;
        case TweenKind::PunchLocalScale: {
            // A sine that fades out linearly. With 5 waves, progress 0.05 is a quarter wave, so
            // the swing is 0.95 of the punch. The end forces 0 to restore the captured scale
            // exactly.
            const float swing = atEnd ? 0.0f : std::sin(2.0f * Pi * s.param * eased) * (1.0f - eased);
            t->SetLocalScale(Xyz(s.from) + Xyz(s.to) * swing);
            break;
        }
    }
}

void TweenRunner::Advance(uint32_t index, float dt) {
    TweenSlot& s = SlotAt(index);
    // Resolved afresh on each update, because the target may have been destroyed since the last
    // one. Such a tween ends without touching its setter or its callback.
    Object* target = s.hasTarget ? Object::Resolve(s.target) : nullptr;
    if (s.hasTarget && !target) {
        Finish(index, false);
        return;
    }
    // Transform kinds always have their transform as the target.
    Transform* t = s.kind == TweenKind::Custom ? nullptr : static_cast<Transform*>(target);
    if (s.state == TweenState::Waiting) {
        // With 0.05 s of delay and frames of 0.02 s, the third frame leaves -0.01, so the tween
        // starts with 0.01 s already run.
        s.delay -= dt;
        if (s.delay > TimeTolerance) return;
        dt = std::max(0.0f, -s.delay);  // the part of the frame past the delay runs the tween
        s.delay = 0.0f;
        s.state = TweenState::Running;
    }
    if (!s.started) Capture(index, s, t);
    s.elapsed += dt;
    // A zero duration also ends here on the first running update, which keeps the division below
    // from ever seeing 0.
    if (s.elapsed + TimeTolerance >= s.duration) {
        s.elapsed = s.duration;
        Finish(index, true);
        return;
    }
    Apply(index, s, t, Evaluate(s.ease, s.elapsed / s.duration), false);
}

void TweenRunner::Finish(uint32_t index, bool complete) {
    TweenSlot& s = SlotAt(index);
    if (s.state != TweenState::Waiting && s.state != TweenState::Running) return;
    Object* target = s.hasTarget ? Object::Resolve(s.target) : nullptr;
    Transform* t = s.kind == TweenKind::Custom ? nullptr : static_cast<Transform*>(target);
    const bool targetAlive = !s.hasTarget || target != nullptr;
    TweenCallback callback;
    // The callback is taken only when the end value is applied. A plain kill or a destroyed target
    // leaves it empty, and nothing is called.
    if (complete && targetAlive) {
        // A tween completed before its first running update has no start value yet, and the
        // RotateBy and punch kinds need one even for their end.
        if (!s.started) Capture(index, s, t);
        Apply(index, s, t, 1.0f, true);
        callback = std::move(FunctionsAt(index).onComplete);
    }
    // Marked before the callback runs, so a Kill from inside it finds this tween already over. The
    // slot is not freed here because a reused index could then stand twice in the active list and
    // advance twice per frame.
    s.state = TweenState::Dead;  // its slot is reclaimed by the next Update pass
    --_live;
    // Moved out first: the callback may start or kill tweens, which can touch this slot.
    if (callback) callback();
}

bool TweenRunner::Matches(const TweenSlot& s, const Object* target) const {
    // The target must not be null; both callers check that first. A component matches its own
    // tweens, while a game object matches through the recorded owner.
    const Handle h = target->GetHandle();
    return s.target == h || s.targetObject == h;
}

int TweenRunner::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // The count is fixed up front, so tweens made by completion callbacks during this pass are
    // spared. Access is by index because such a tween may reallocate the list.
    const size_t n = _active.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = _active[i];
        const TweenSlot& s = SlotAt(index);
        // Dead entries stay listed until the next Update; skipping them keeps the returned count
        // right, even when a callback has killed a later match.
        if ((s.state == TweenState::Waiting || s.state == TweenState::Running) && Matches(s, target)) {
            Finish(index, complete);
            ++count;
        }
    }
    return count;
}

int TweenRunner::KillById(const void* id, bool complete) {
    // Untagged tweens hold a null id, so without this check a null key would stop all of them.
    if (!id) return 0;
    int count = 0;
    const size_t n = _active.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = _active[i];
        const TweenSlot& s = SlotAt(index);
        if ((s.state == TweenState::Waiting || s.state == TweenState::Running) && s.id == id) {
            Finish(index, complete);
            ++count;
        }
    }
    return count;
}

int TweenRunner::KillAll(bool complete) {
    int count = 0;
    // Tweens started by the completion callbacks survive, so ActiveCount may be above 0
    // afterwards.
    const size_t n = _active.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = _active[i];
        const TweenSlot& s = SlotAt(index);
        if (s.state == TweenState::Waiting || s.state == TweenState::Running) {
            Finish(index, complete);
            ++count;
        }
    }
    return count;
}

bool TweenRunner::IsTweening(const Object* target) const {
    if (!target) return false;
    for (uint32_t index : _active) {
        const TweenSlot& s = SlotAt(index);
        // A tween still waiting for its delay counts as tweening.
        if ((s.state == TweenState::Waiting || s.state == TweenState::Running) && Matches(s, target)) return true;
    }
    return false;
}

void TweenRunner::Update(float deltaTime, float unscaledDeltaTime) {
    // Tweens made by completion callbacks during this pass are appended and first advance
    // on the next Update.
    const size_t n = _active.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = _active[i];
        TweenSlot& s = SlotAt(index);
        if (s.state == TweenState::Waiting || s.state == TweenState::Running)
            Advance(index, s.unscaled ? unscaledDeltaTime : deltaTime);
        // Read after Advance, so it catches tweens that ended just now as well as those killed
        // since the last pass.
        if (SlotAt(index).state == TweenState::Dead) {
            Free(index);
            continue;
        }
        // Survivors slide down in order, since creation order decides which tween writes last:
        // with 7 dead, 4, 7, 9 becomes 4, 9.
        _active[kept++] = index;
    }
    // Entries added during the pass move down behind the survivors, closing the gap before the
    // list is trimmed.
    for (size_t i = n; i < _active.size(); ++i) _active[kept++] = _active[i];
    _active.resize(kept);
}

}  // namespace Engine
