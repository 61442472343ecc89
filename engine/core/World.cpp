/*
 * Owns the objects, scenes, subsystems, clock and frame loop of one game world and drives them.
 * Step advances the clock and runs the loop's phases, which by default cover starts, update lists,
 * routines, delayed calls and, at the end, destroys. Component hooks may create, disable or
 * destroy things in the middle of a walk, so such changes go into queues, pending lists and null
 * holes that are folded in at fixed points. Activation passes through ActivateHierarchy; teardown
 * runs RunDestroyHooks before DeleteHierarchy frees anything.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "engine/core/AllocCounter.h"
#include "engine/core/Assert.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

namespace Engine {
namespace {
// Only differences between two results mean anything, because the steady clock's starting point is
// arbitrary.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::vector<SubsystemEntry>& SubsystemRegistry() {
    // Built on first use, so registration code that runs during static initialization still finds
    // it constructed.
    static std::vector<SubsystemEntry> r;
    return r;
}

size_t World::NextTypeSlot() {
    // One counter for the whole process: a type's slot number is the same in every World, and each
    // World grows its own cache to fit.
    static std::atomic<size_t> next{0};
    return next++;
}

Subsystem* World::FindSubsystem(std::type_index type, size_t slot) const {
    auto it = _subsystemByType.find(type);
    Subsystem* found = it == _subsystemByType.end() ? nullptr : it->second;
    // Only cache once the subsystems exist: one asked for while they are being made may come later.
    if (_subsystemsReady && !_shuttingDown) {
        if (slot >= _subsystemSlots.size()) _subsystemSlots.resize(slot + 1);
        // A miss is cached too, so asking again for an absent subsystem costs no second lookup.
        _subsystemSlots[slot] = {found, true};
    }
    return found;
}

World::World(const WorldOptions& options) : _options(options), _random(options.seed) {
    AllocCounter::Touch();
    _clock.fixedDeltaTime = options.fixedDeltaTime;
    _clock.maxFixedStepsPerFrame = options.maxFixedStepsPerFrame;
    _clock.realClock = !options.headless;
    _realStart = SteadySeconds();
    // Subsystem factories receive this World further down, so the clock, assets, scenes and
    // default loop are set up before them.
    _assets = std::make_unique<AssetRegistry>(*this);
    _routines = std::make_unique<RoutineScheduler>(*this);
    _dontDestroyScene = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    _prototypeScene = std::make_unique<Scene>(*this, "Templates");
    _activeScene = CreateScene("Main");
    for (auto& l : _lists) {
        l.entries.reserve(1024);
        l.pending.reserve(256);
    }
    _objects.reserve(1024);
    // Delayed calls come and go all the time in a crowd (every bot's contact look-again): room
    // for a few hundred at once keeps the lists from growing during play.
    _delayed.reserve(512);
    _delayedPending.reserve(256);
    BuildDefaultLoop();

    // Sorting a copy leaves the shared registry in registration order, and the stable sort keeps
    // that order among entries with equal `order`.
    auto entries = SubsystemRegistry();
    std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& e : entries) {
        auto s = e.create(*this);
        // Entered in the map at once, so a subsystem created later can look up this one.
        _subsystemByType[e.type] = s.get();
        s->AddLoopSteps(_defaultLoop);
        _subsystems.push_back(std::move(s));
    }
    // Copied only after every subsystem has added its steps.
    _loop = _defaultLoop;
    _subsystemsReady = true;
}

World::~World() {
    _shuttingDown = true;
    _alive.reset();
    // From here lookups go through the map again, and _shuttingDown keeps FindSubsystem from
    // refilling the slots.
    _subsystemSlots.clear();
    for (auto it = _subsystems.rbegin(); it != _subsystems.rend(); ++it) (*it)->OnShutdown();
    // Objects go first (their OnDisable/OnDestroy may still call subsystems), then templates,
    // then the subsystems in reverse order of creation.
    for (size_t i = _objects.size(); i-- > 0;) {
        // Only roots are destroyed directly, as DestroyNow takes their children along. Going by
        // index stays valid if a hook adds objects and the vector grows.
        GameObject* go = _objects[i];
        if (go && !go->_destroyed && !go->_prototype && !go->GetTransform()->Parent()) DestroyNow(go);
    }
    _assets->Clear();
    // Takes the roots that the first pass skipped and that are still there, prototypes among them.
    for (GameObject* go : _objects)
        if (go && !go->_destroyed && !go->GetTransform()->Parent()) DestroyNow(go);
    _routines->StopEverything();
    _routines.reset();
    _locals.clear();
    for (auto it = _subsystems.rbegin(); it != _subsystems.rend(); ++it) it->reset();
    _subsystems.clear();
    _assets.reset();
}

// ---------------------------------------------------------------- frame loop

void World::BuildDefaultLoop() {
    // Phases run in the order they are pushed. Input and Animation start without steps and serve
    // as places to insert some. The last value marks the fixed phase, which Step hands to
    // RunFixedSteps.
    PlayerLoopSystem& l = _defaultLoop;
    l.phases.clear();
    l.phases.push_back({std::string(LoopPhase::Input), {}, false});
    // Starts run here as well as in Update, so a new component gets OnStart before its first fixed
    // step, and a frame without fixed steps still starts it.
    l.phases.push_back({std::string(LoopPhase::FixedUpdate),
                        {{std::string(LoopStep::FixedStarts), [this] { RunStarts(); }},
                         {std::string(LoopStep::FixedUpdate), [this] { RunList(UpdateList::FixedUpdate); }},
                         {std::string(LoopStep::FixedRoutines), [this] { _routines->Resume(ResumePoint::FixedStep); }}},
                        true});
    l.phases.push_back({std::string(LoopPhase::Update),
                        {{std::string(LoopStep::Starts), [this] { RunStarts(); }},
                         {std::string(LoopStep::Update), [this] { RunList(UpdateList::Update); }},
                         {std::string(LoopStep::Routines), [this] { _routines->Resume(ResumePoint::Update); }},
                         {std::string(LoopStep::DelayedCalls), [this] { RunDelayedCalls(); }}},
                        false});
    l.phases.push_back({std::string(LoopPhase::Animation), {}, false});
    l.phases.push_back({std::string(LoopPhase::LateUpdate),
                        {{std::string(LoopStep::LateUpdate), [this] { RunList(UpdateList::LateUpdate); }}},
                        false});
    // Destroys come last, so an object passed to Destroy during a frame stays usable until that
    // frame's other default steps are done.
    l.phases.push_back(
        {std::string(LoopPhase::Render),
         {{std::string(LoopStep::EndOfFrameRoutines), [this] { _routines->Resume(ResumePoint::EndOfFrame); }},
          {std::string(LoopStep::Destroys), [this] { ProcessDestroys(); }}},
         false});
}

void World::InstallLoop(PlayerLoopSystem loop) {
    // Step is iterating over _loop's phases during a frame, so replacing them then would pull the
    // vector from under it.
    if (_inFrame) _pendingLoop = std::move(loop);
    else _loop = std::move(loop);
}

void World::AddStep(std::string_view phase, PlayerLoopStep step, std::string_view after) {
    // Also added to the default loop, so a loop copied from it later has the step. If an installed
    // loop is waiting, it gets the step instead of the current one, which is about to be replaced.
    _defaultLoop.InsertStep(phase, step, after);
    PlayerLoopSystem& target = _pendingLoop ? *_pendingLoop : _loop;
    target.InsertStep(phase, std::move(step), after);
}

void World::AddStepBefore(std::string_view phase, PlayerLoopStep step, std::string_view before) {
    auto insert = [&](PlayerLoopSystem& loop, PlayerLoopStep s) {
        PlayerLoopPhase* p = loop.FindPhase(phase);
        if (!p) return;
        // An empty `before` inserts at the front of the phase, an unknown name appends at the end,
        // and an unknown phase is ignored.
        auto it = p->steps.begin();
        if (!before.empty())
            it = std::find_if(p->steps.begin(), p->steps.end(),
                              [&](const PlayerLoopStep& x) { return x.name == before; });
        p->steps.insert(it, std::move(s));
    };
    insert(_defaultLoop, step);
    insert(_pendingLoop ? *_pendingLoop : _loop, std::move(step));
}

void World::Step(float dt) {
    if (_pendingLoop) {
        _loop = std::move(*_pendingLoop);
        _pendingLoop.reset();
    }
    Clock& c = _clock;
    dt = std::max(0.0f, dt);
    c.unscaledDeltaTime = dt;
    // The cap comes before the scale: a one-second hitch gives 0.333 at scale 1 and 0.667 at scale
    // 2, while unscaledDeltaTime stays 1.
    c.deltaTime = std::min(dt, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    c.unscaledTime += dt;
    c.realtimeSinceStartup = c.realClock ? SteadySeconds() - _realStart : c.realtimeSinceStartup + dt;
    ++c.frameCount;
    // While this is set, loop installs and scene switches are deferred, and UnloadScene queues its
    // destroys.
    _inFrame = true;
    for (PlayerLoopPhase& phase : _loop.phases) {
        if (phase.fixed) RunFixedSteps();
        else RunPhase(phase);
    }
    _inFrame = false;
}

void World::RunPhase(PlayerLoopPhase& phase) {
    // The timed variant is separate so that an ordinary frame does not pay for two clock reads per
    // step.
    if (_stepObserver) {
        for (PlayerLoopStep& s : phase.steps) {
            if (!s.run) continue;
            const auto t0 = std::chrono::steady_clock::now();
            s.run();
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0);
            _stepObserver(_stepObserverContext, phase, s, ns.count());
        }
        return;
    }
    for (PlayerLoopStep& s : phase.steps)
        if (s.run) s.run();
}

void World::RunFixedSteps() {
    Clock& c = _clock;
    PlayerLoopPhase* phase = nullptr;
    for (auto& p : _loop.phases)
        if (p.fixed) phase = &p;
    if (!phase) return;
    // Leftover time carries over. At 0.02 per step, a 0.05 frame runs two steps and keeps 0.01;
    // the next 0.05 frame has 0.06 and runs three.
    c.fixedAccumulator += c.deltaTime;
    const float frameDelta = c.deltaTime;
    const double frameTime = c.time;
    int steps = 0;
    // A small tolerance keeps 50 Hz from skipping a step when float frame times sum to 0.01999...
    while (c.fixedAccumulator + 1e-7 >= c.fixedDeltaTime) {
        // With the defaults, a capped frame of 0.333 s would need 16 steps. After 8 the remaining
        // 0.173 s are dropped, and fixedTime falls behind time by that much.
        if (steps >= c.maxFixedStepsPerFrame) {
            c.fixedAccumulator = 0;  // falling behind: drop the backlog rather than spiral
            break;
        }
        c.fixedAccumulator -= c.fixedDeltaTime;
        c.fixedTime += c.fixedDeltaTime;
        c.inFixedStep = true;
        c.deltaTime = c.fixedDeltaTime;
        c.time = c.fixedTime;
        RunPhase(*phase);
        ++_fixedStepCount;
        c.inFixedStep = false;
        ++steps;
    }
    // The steps overwrote these with fixed values; later phases need the frame's own again.
    c.deltaTime = frameDelta;
    c.time = frameTime;
}

void World::RunStarts() {
    while (!_startQueue.empty()) {
        // An OnStart may enable more components, which queue themselves. The swap keeps the batch
        // being walked unchanged, and the outer loop starts the newcomers in the same call.
        std::swap(_startQueue, _startBatch);
        for (const Ref<Component>& ref : _startBatch) {
            Component* c = ref.Get();
            if (!c || c->_started) continue;
            // Cleared before the enabled check, otherwise a component disabled while waiting could
            // never be queued again.
            c->_startQueued = false;
            if (!c->_enabledCalled) continue;  // queued again when it is next enabled
            c->_started = true;
            c->OnStart();
        }
        _startBatch.clear();
    }
}

void World::RunList(UpdateList which) {
    PhaseList& list = _lists[static_cast<int>(which)];
    // Entries are moved or sorted only here, before the walk. Components registered by a hook wait
    // in the pending list until the next run.
    FlushList(list, which);
    const size_t n = list.entries.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.entries[i].component;
        // Null marks a component unregistered during this walk. One that is enabled but not yet
        // started is passed over until RunStarts has reached it.
        if (!c || !c->_started || !c->_enabledCalled) continue;
        switch (which) {
            case UpdateList::Update: c->OnUpdate(); break;
            case UpdateList::LateUpdate: c->OnLateUpdate(); break;
            case UpdateList::FixedUpdate: c->OnFixedUpdate(); break;
            default: break;
        }
    }
}

void World::FlushList(PhaseList& list, UpdateList which) {
    const int l = static_cast<int>(which);
    bool reindex = false;
    if (list.holes) {
        std::erase_if(list.entries, [](const ListEntry& e) { return e.component == nullptr; });
        list.holes = false;
        reindex = true;
    }
    if (!list.pending.empty()) {
        for (const ListEntry& e : list.pending)
            if (e.component) list.entries.push_back(e);
        list.pending.clear();
        // Serial numbers are unique, so this order is total and the same on every run.
        std::sort(list.entries.begin(), list.entries.end(), [](const ListEntry& a, const ListEntry& b) {
            return a.order != b.order ? a.order < b.order : a.serial < b.serial;
        });
        reindex = true;
    }
    // Unregister finds entries by this stored index, so it must be renewed whenever entries move.
    // It also replaces the -2 of components that were pending.
    if (reindex)
        for (size_t i = 0; i < list.entries.size(); ++i) list.entries[i].component->_listIndex[l] = static_cast<int>(i);
}

void World::Register(Component* c) {
    for (int l = 0; l < static_cast<int>(UpdateList::Count); ++l) {
        // Bit l of _hooks says whether the component wants list l. An index of -1 means unlisted,
        // -2 pending, and 0 or more a position in the entries, so a repeated call adds nothing.
        if (!(c->_hooks & (1u << l)) || c->_listIndex[l] != -1) continue;
        _lists[l].pending.push_back({c, c->ExecutionOrder(), c->InstanceId()});
        c->_listIndex[l] = -2;  // pending
    }
}

void World::Unregister(Component* c) {
    for (int l = 0; l < static_cast<int>(UpdateList::Count); ++l) {
        PhaseList& list = _lists[l];
        const int idx = c->_listIndex[l];
        if (idx >= 0) {
            // Nulled rather than erased, because RunList may be walking this vector; FlushList
            // closes the hole later.
            list.entries[static_cast<size_t>(idx)].component = nullptr;
            list.holes = true;
        } else if (idx == -2) {
            for (ListEntry& e : list.pending)
                if (e.component == c) e.component = nullptr;
        }
        c->_listIndex[l] = -1;
    }
}

// ---------------------------------------------------------------- lifecycle

void World::EnableComponent(Component* c) {
    // Flag and registration come before the hook, so an OnEnable that disables its own component
    // finds a complete state to undo.
    c->_enabledCalled = true;
    Register(c);
    // _started is never cleared here, so OnStart runs once, however often the component is
    // switched off and on.
    if (!c->_started && !c->_startQueued) {
        c->_startQueued = true;
        _startQueue.push_back(Ref<Component>(c));
    }
    c->OnEnable();
}

void World::DisableComponent(Component* c) {
    c->_enabledCalled = false;
    Unregister(c);
    c->OnDisable();
}

void World::AttachComponent(Component* c) {
    GameObject* go = c->_gameObject;
    // On an object that is loading or inactive, OnCreate is left to a later ActivateHierarchy.
    // Prototypes run no hooks.
    if (go->_constructing || go->_prototype || !go->_activeInHierarchy) return;
    c->_created = true;
    c->OnCreate();
    // Everything is checked again because OnCreate may have disabled or destroyed the component,
    // or deactivated its object.
    if (c->_enabled && !c->_enabledCalled && !c->_destroyed && go->_activeInHierarchy) EnableComponent(c);
}

void World::ActivateHierarchy(GameObject* go, bool parentActive) {
    if (go->_constructing || go->_prototype || go->_destroyed) return;
    // An object is active only if it and every ancestor are switched on. Returning when nothing
    // changes also ends calls that hooks make for a state already reached.
    const bool now = parentActive && go->_activeSelf;
    if (now == go->_activeInHierarchy) return;
    // Set before the hooks, so they see the new state and a nested call can reverse it.
    go->_activeInHierarchy = now;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < go->_componentList.size(); ++i) {
        Component* c = go->_componentList[i];
        if (c->_destroyed) continue;
        if (now) {
            if (!go->_activeInHierarchy) break;  // a hook deactivated us again
            if (!c->_created) {
                c->_created = true;
                c->OnCreate();
            }
            if (c->_enabled && !c->_enabledCalled && go->_activeInHierarchy && !c->_destroyed) EnableComponent(c);
        } else {
            if (go->_activeInHierarchy) break;
            // Deactivation also stops the component's routines and delayed calls, which
            // SetComponentEnabled leaves running.
            if (c->_enabledCalled) DisableComponent(c);
            StopOwned(c);
        }
    }
    // A child's hook may move that child elsewhere (a socket going to its bone): then the next
    // sibling has taken its index and is visited without stepping on. A child already in the
    // right state returns at once, so a shuffled list costs a revisit, never a miss.
    Transform* t = go->_transform;
    for (size_t i = 0; i < t->_children.size();) {
        Transform* child = t->_children[i];
        // Passes the current flag rather than `now`, since a hook above may have flipped it.
        ActivateHierarchy(child->GetGameObject(), go->_activeInHierarchy);
        if (i < t->_children.size() && t->_children[i] == child) ++i;
    }
}

void World::SetObjectActive(GameObject* go, bool value) {
    if (go->_activeSelf == value) return;
    go->_activeSelf = value;
    Transform* p = go->_transform->Parent();
    // Below an inactive parent only the object's own flag changes; its hooks wait until the parent
    // is activated.
    ActivateHierarchy(go, p ? p->GetGameObject()->_activeInHierarchy : true);
}

void World::SetComponentEnabled(Component* c, bool value) {
    if (c->_enabled == value) return;
    c->_enabled = value;
    GameObject* go = c->_gameObject;
    // The flag is already stored, and ActivateHierarchy reads it when the object becomes active.
    if (!go || go->_constructing || go->_prototype || !go->_activeInHierarchy || c->_destroyed || !c->_created) return;
    if (value && !c->_enabledCalled) EnableComponent(c);
    else if (!value && c->_enabledCalled) DisableComponent(c);
}

void World::OnParentChanged(GameObject& go) {
    Transform* p = go._transform->Parent();
    if (p) {
        Scene* s = p->GetGameObject()->_scene;
        // The whole subtree takes the new parent's scene. An object detached to the root keeps the
        // scene it had.
        if (go._scene != s) {
            std::vector<GameObject*> stack{&go};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                g->_scene = s;
                for (Transform* c : g->_transform->Children()) stack.push_back(c->GetGameObject());
            }
        }
    }
    ActivateHierarchy(&go, p ? p->GetGameObject()->_activeInHierarchy : true);
}

void World::OnLayerChanged(GameObject&) {}

void World::FinishConstruction(GameObject* root) {
    // Flags are cleared on the complete subtree before any hook runs; ActivateHierarchy would skip
    // a child still marked as constructing.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->_constructing = false;
        g->_activeInHierarchy = false;
        for (Transform* c : g->_transform->Children()) stack.push_back(c->GetGameObject());
    }
    Transform* p = root->_transform->Parent();
    ActivateHierarchy(root, p ? p->GetGameObject()->_activeInHierarchy : true);
}

void World::StopOwned(Component* c) {
    // The counters spare a search of the routines and call lists for components that own none.
    if (c->_routineCount > 0) _routines->StopAll(*c);
    if (c->_invokeCount > 0) CancelCalls(c, {}, true);
}

// ---------------------------------------------------------------- objects

void World::AddObject(GameObject* go) {
    // The stored index lets DeleteHierarchy clear the object's slot without searching.
    go->_worldIndex = static_cast<int>(_objects.size());
    _objects.push_back(go);
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    GameObject* go = new GameObject(*this, std::move(name));
    go->_scene = parent ? parent->GetGameObject()->_scene : _activeScene;
    go->_prototype = parent && parent->GetGameObject()->_prototype;
    AddObject(go);
    if (parent) {
        // Linked directly instead of through SetParent, so no hooks run and the local values are
        // taken as relative to the parent.
        go->_transform->_parent = parent;
        parent->_children.push_back(go->_transform);
        go->_transform->MarkDirty();
    }
    go->_activeInHierarchy = !go->_prototype && (parent ? parent->GetGameObject()->_activeInHierarchy : true);
    return go;
}

GameObject* World::CreateObjectForLoad(std::string name, Transform* parent, Scene* scene, bool prototype) {
    GameObject* go = new GameObject(*this, std::move(name));
    go->_scene = scene;
    go->_prototype = prototype;
    // Holds back all hooks until FinishConstruction, so a load that fails halfway has run none.
    // Prototypes are held back by their own flag.
    go->_constructing = !prototype;
    go->_activeInHierarchy = false;
    AddObject(go);
    if (parent) {
        go->_transform->_parent = parent;
        parent->_children.push_back(go->_transform);
    }
    return go;
}

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    if (delay > 0.0f) {
        // Due times use game time, so a time scale of 0 also pauses the countdown.
        _timedDestroys.push_back({object->GetHandle(), static_cast<float>(_clock.time) + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The request flag keeps a second Destroy in the same frame from queuing the object twice.
        if (go->_destroyRequested || go->_destroyed) return;
        go->_destroyRequested = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->_destroyRequested || c->_destroyed) return;
        c->_destroyRequested = true;
    }
    // A handle rather than a pointer, because the object may be destroyed by other means before
    // the queue is processed.
    _destroyQueue.push_back(object->GetHandle());
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(c);
}

void World::ProcessDestroys() {
    if (!_timedDestroys.empty()) {
        const float now = static_cast<float>(_clock.time);
        for (auto& t : _timedDestroys)
            if (t.due <= now) {
                // With zero delay this only queues, so the due object is destroyed by the loop
                // below in the same call.
                if (Object* o = Object::Resolve(t.object)) Destroy(o, 0.0f);
                t.object = {};
            }
        std::erase_if(_timedDestroys, [](const TimedDestroy& t) { return !t.object; });
    }
    // Destroy hooks may queue further objects; looping until the queue is empty removes those in
    // this frame too.
    while (!_destroyQueue.empty()) {
        std::swap(_destroyQueue, _destroyBatch);
        for (Handle h : _destroyBatch)
            if (Object* o = Object::Resolve(h)) DestroyImmediate(o);
        _destroyBatch.clear();
    }
    if (_pendingSwitch) {
        // Moved out first, so a switch requested by a hook during DoSwitch is kept for the next
        // call and not cleared with this one.
        PendingSwitch s = std::move(*_pendingSwitch);
        _pendingSwitch.reset();
        std::vector<GameObject*> roots;
        // Roots destroyed while the switch was waiting read as null and are left out.
        for (auto& r : s.roots)
            if (r) roots.push_back(r.Get());
        DoSwitch(s.scene, roots);
    }
    CompactObjects();
}

void World::RunDestroyHooks(GameObject* go) {
    // OnDisable for the whole subtree first, then OnDestroy, both parent before children.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        const auto& ch = g->_transform->Children();
        // Pushed in reverse so that the stack pops siblings in their listed order.
        for (size_t i = ch.size(); i-- > 0;) stack.push_back(ch[i]->GetGameObject());
    }
    for (GameObject* g : order) {
        // Marked before the hooks, so a hook that destroys this same object again returns at once
        // from DestroyNow.
        g->_destroyed = true;
        for (Component* c : g->_componentList) {
            c->_destroyed = true;
            if (c->_enabledCalled) DisableComponent(c);
        }
    }
    for (GameObject* g : order) {
        g->_activeInHierarchy = false;
        for (Component* c : g->_componentList) {
            StopOwned(c);
            // OnDestroy pairs with OnCreate; a component that never became active gets neither.
            if (c->_created) {
                c->_created = false;
                c->OnDestroy();
            }
            StopOwned(c);  // OnDestroy may have started something
        }
        OnObjectDestroyed.Invoke(g);
    }
}

void World::DeleteHierarchy(GameObject* go) {
    Transform* t = go->_transform;
    // Each child is unlinked before it is deleted, so no transform points at a freed one along the
    // way.
    while (!t->_children.empty()) {
        Transform* child = t->_children.back();
        t->_children.pop_back();
        child->_parent = nullptr;
        DeleteHierarchy(child->GetGameObject());
    }
    if (go->_worldIndex >= 0) {
        // Leaves a null slot so that the other objects' indices, and loops over _objects, stay
        // valid until CompactObjects.
        _objects[static_cast<size_t>(go->_worldIndex)] = nullptr;
        _objectHoles = true;
    }
    for (Component* c : go->_componentList) Unregister(c);
    delete go;
}

void World::DestroyNow(GameObject* go) {
    if (go->_destroyed) return;
    // Hooks run while the parent link is still in place, so Path() in OnDestroy gives the full
    // path.
    RunDestroyHooks(go);
    if (Transform* p = go->_transform->_parent) {
        std::erase(p->_children, go->_transform);
        go->_transform->_parent = nullptr;
    }
    DeleteHierarchy(go);
}

void World::DestroyComponentNow(Component* c) {
    if (c->_destroyed) return;
    if (dynamic_cast<Transform*>(c)) {
        SANDBOX_ASSERT(false, "a Transform cannot be destroyed; destroy its GameObject instead");
        return;
    }
    c->_destroyed = true;
    // OnDisable comes before OnDestroy here too, and the component is freed only after it has left
    // every list.
    if (c->_enabledCalled) DisableComponent(c);
    StopOwned(c);
    if (c->_created) {
        c->_created = false;
        c->OnDestroy();
    }
    StopOwned(c);
    Unregister(c);
    GameObject* go = c->_gameObject;
    std::erase(go->_componentList, c);
    std::erase_if(go->_components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

void World::CompactObjects() {
    if (!_objectHoles) return;
    size_t out = 0;
    for (size_t i = 0; i < _objects.size(); ++i)
        if (GameObject* g = _objects[i]) {
            g->_worldIndex = static_cast<int>(out);
            // Packs in place and keeps the order, as `out` never passes `i`: A, null, C becomes A,
            // C, and C's index changes from 2 to 1.
            _objects[out++] = g;
        }
    _objects.resize(out);
    _objectHoles = false;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole hierarchy moves from its root, because a child shares its parent's scene.
    GameObject* root = object->_transform->Root()->GetGameObject();
    MoveToScene(root, _dontDestroyScene.get());
}

void World::MoveToScene(GameObject* object, Scene* scene) {
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->_scene = scene;
        for (Transform* c : g->_transform->Children()) stack.push_back(c->GetGameObject());
    }
}

GameObject* World::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* go : _objects) {
        if (!go || go->_destroyed || go->_prototype || go->_transform->Parent() || !go->_activeInHierarchy) continue;
        if (go->Name() != first) continue;
        if (slash == std::string_view::npos) return go;
        // If the rest of the path fails below this root, the search goes on with the next root of
        // the same name. Only active roots are considered.
        if (Transform* t = go->_transform->Find(path.substr(slash + 1))) return t->GetGameObject();
    }
    return nullptr;
}

// ---------------------------------------------------------------- scenes

Scene* World::CreateScene(std::string name) {
    _scenes.push_back(std::make_unique<Scene>(*this, std::move(name)));
    return _scenes.back().get();
}

void World::SetActiveScene(Scene* scene) {
    if (scene) _activeScene = scene;
}

void World::UnloadScene(Scene* scene) {
    if (!scene || scene == _dontDestroyScene.get() || scene == _prototypeScene.get()) return;
    for (GameObject* go : scene->GetRootGameObjects()) {
        if (_inFrame) Destroy(go);
        else DestroyNow(go);
    }
    scene->_loaded = false;
    if (!_inFrame) RemoveScene(scene);
}

void World::RemoveScene(Scene* scene) {
    for (GameObject* go : _objects)
        if (go && go->_scene == scene && !go->_destroyed) return;  // still has objects (deferred)
    // Cleared before the scene is freed so it cannot dangle. The last line then picks another
    // scene, or makes one, so there is an active scene at all times.
    if (_activeScene == scene) _activeScene = nullptr;
    std::erase_if(_scenes, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    if (!_activeScene) _activeScene = _scenes.empty() ? CreateScene("Main") : _scenes.front().get();
}

void World::SwitchToScene(Scene* scene, std::vector<GameObject*> roots) {
    if (_inFrame) {
        PendingSwitch s{scene, {}};
        // Held as Ref, since a root may be destroyed before the frame ends.
        for (GameObject* g : roots) s.roots.emplace_back(g);
        _pendingSwitch = std::move(s);
        return;
    }
    DoSwitch(scene, roots);
}

void World::DoSwitch(Scene* scene, const std::vector<GameObject*>& roots) {
    // Collected first because RemoveScene erases from _scenes. The DontDestroyOnLoad scene is not
    // in that list, so its objects survive.
    std::vector<Scene*> old;
    for (auto& s : _scenes)
        if (s.get() != scene) old.push_back(s.get());
    for (Scene* s : old) {
        for (GameObject* go : s->GetRootGameObjects()) DestroyNow(go);
        RemoveScene(s);
    }
    // Set after the removals, which may have made another scene active, and before the new
    // objects' hooks, so anything they create lands in this scene.
    _activeScene = scene;
    for (GameObject* r : roots) FinishConstruction(r);
    for (auto& s : _subsystems) s->OnSceneLoaded();
    CompactObjects();
}

// ---------------------------------------------------------------- delayed calls

void World::ScheduleCall(Component* owner, Component::DelayedCall call, std::string name, float delay) {
    DelayedEntry e{owner->GetHandle(), owner,           _clock.time + std::max(0.0f, delay),
                   std::move(call),    std::move(name), false};
    // Calls made while RunDelayedCalls is running go to the pending list. That keeps its reference
    // into _delayed valid, and a call that reschedules itself with zero delay waits for the next
    // run instead of looping.
    ++owner->_invokeCount;
    (_runningDelayed ? _delayedPending : _delayed).push_back(std::move(e));
}

void World::CancelCalls(const Component* owner, std::string_view name, bool all) {
    const Handle h = owner->GetHandle();
    for (auto* list : {&_delayed, &_delayedPending})
        for (DelayedEntry& e : *list)
            if (!e.cancelled && e.owner == h && (all || e.name == name)) {
                // Only marked here, as a callback may be cancelling during the walk;
                // RunDelayedCalls erases marked entries.
                e.cancelled = true;
                if (Component* c = static_cast<Component*>(Object::Resolve(e.owner))) --c->_invokeCount;
            }
}

bool World::HasCalls(const Component* owner) const { return owner->_invokeCount > 0; }

void World::RunDelayedCalls() {
    if (_delayed.empty()) return;
    _runningDelayed = true;
    const double now = _clock.time;
    for (size_t i = 0; i < _delayed.size(); ++i) {
        DelayedEntry& e = _delayed[i];
        if (e.cancelled || e.due > now) continue;
        // Marked before the callback runs, so a CancelCalls from inside it does not lower the
        // owner's count a second time.
        e.cancelled = true;
        Component* c = static_cast<Component*>(Object::Resolve(e.owner));
        if (!c) continue;
        --c->_invokeCount;
        Component::DelayedCall call = std::move(e.call);
        const std::string name = std::move(e.name);
        // An entry without a callable is looked up by method name on its owner.
        if (call) call();
        else if (!c->CallMethod(name)) Log::Warning("Invoke: {} has no method \"{}\"", c->Name(), name);
    }
    std::erase_if(_delayed, [](const DelayedEntry& e) { return e.cancelled; });
    for (DelayedEntry& e : _delayedPending) _delayed.push_back(std::move(e));
    _delayedPending.clear();
    _runningDelayed = false;
}

// ---------------------------------------------------------------- stepping helpers

void World::RunFor(float seconds, float dt) {
    // The tolerance absorbs float error: fifty steps of 0.02f add up to just under 1.0, and an
    // exact comparison would run a 51st. Game time has to advance for the loop to end, so dt and
    // the time scale must be above zero.
    const double end = _clock.time + seconds;
    while (_clock.time + 1e-6 < end) Step(dt);
}

void World::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

// ---------------------------------------------------------------- free functions

World* WorldOf(const Object* object) {
    // Both casts yield null for a null pointer, so the free Destroy functions below accept null
    // and do nothing.
    if (auto* go = dynamic_cast<const GameObject*>(object)) return &go->GetWorld();
    if (auto* c = dynamic_cast<const Component*>(object)) return c->GetGameObject() ? &c->GetWorld() : nullptr;
    return nullptr;
}

void Destroy(Object* object, float delay) {
    if (World* w = WorldOf(object)) w->Destroy(object, delay);
}
void DestroyImmediate(Object* object) {
    if (World* w = WorldOf(object)) w->DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* object) {
    if (object) object->GetWorld().DontDestroyOnLoad(object);
}

}  // namespace Engine
