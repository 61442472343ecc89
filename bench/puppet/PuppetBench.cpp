// Fifty alive puppets running on the spot, against the same ragdolls in the raw physics
// engine without muscles, in one run and step by step side by side. Ours counts what a puppet
// costs the frame: our physics layer's steps (the engine's step inside them) and the puppet's own
// steps (pins and muscle torques, the write onto the models); the animation that the puppets
// follow is left out, it is the animation player's cost. The raw side is built from our
// ragdolls' colliders, masses and joints, with the engine set up as our layer sets it up: the
// same gravity, the same ground, and every body pinned the way our puppets pin theirs (the same
// implicit spring-damper, weight carried) to where our body is, so it stands on its feet
// instead of folding into a heap. Its feet still touch the ground about half as often as ours
// (about 40 contact points a step against our 99, in half as many ground manifolds; both counts
// are reported beside the times). Both sides run on this thread and are timed on its CPU clock;
// heap allocations count our code's and the physics engine's own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/ClipLoader.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Access.h"
#include "engine/physics/detail/EngineHeap.h"
#include "engine/physics/detail/Simulation.h"
#include "engine/puppet/Puppet.h"
#include "engine/puppet/PuppetBuilder.h"

using namespace Engine;

namespace {

constexpr float Dt = 0.02f;
constexpr int Puppets = 50;
constexpr int WarmSteps = 150;
constexpr int MeasuredSteps = 1000;

// CPU time of this thread: a busy machine's other work falls on neither side.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Every heap allocation: through operator new (our code) and the physics engine's own heap calls.
uint64_t Allocations() { return AllocCounter::Count() + detail::EngineHeap::HeapAllocations(); }

// Contact points in the engine's manifolds this step.
int Contacts(btDispatcher& dispatcher) {
    int n = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        n += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    return n;
}

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
btTransform Bt(const glm::vec3& p, const glm::quat& q) { return btTransform(Bt(q), Bt(p)); }

glm::vec3 Spot(int i) {
    return {static_cast<float>(i % 10) * 3.0f - 13.5f, 0.0f, static_cast<float>(i / 10) * 3.0f - 6.0f};
}

// ------------------------------------------------------------------ ours

struct OurScene {
    std::unique_ptr<World> world;
    std::vector<Puppet*> puppets;
    double physicsSeconds = 0, puppetSeconds = 0, writeSeconds = 0;
    double mark = 0;  // thread CPU time when the last step ended

    // Called after every step of the frame: the CPU time since the previous one is that step's.
    static void Observe(void* self, const PlayerLoopPhase&, const PlayerLoopStep& step, int64_t) {
        auto* s = static_cast<OurScene*>(self);
        const double now = Now(), spent = now - s->mark;
        s->mark = now;
        if (step.name == "PuppetWrite") s->writeSeconds += spent;
        if (step.name.find("Puppet") != std::string::npos) s->puppetSeconds += spent;
        else if (step.name.rfind("Physics", 0) == 0) s->physicsSeconds += spent;
    }

    OurScene() {
        WorldOptions o;
        o.fixedDeltaTime = Dt;
        world = std::make_unique<World>(o);
        GameObject* ground = (*world).CreateObject("Ground");
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        ground->SetStatic(true);
        std::string error;
        auto run = ClipLoader::Load("clips/humanoid/run.anim", error);
        if (!run) Log::Error("puppet bench: {}", error);
        for (int i = 0; i < Puppets; ++i) {
            GameObject* model = (*world).CreateObject("Model");
            model->GetTransform()->SetPosition(Spot(i));
            Humanoid::Create(*model);
            puppets.push_back(PuppetBuilder::Build(*model));
            auto* player = model->AddComponent<AnimationPlayer>();
            player->SetApplyRootMotion(false);  // on the spot, so the crowd stays where it is
            if (run) {
                player->Play(run, 0.3f, FadeMode::FixedDuration);
                player->SetSpeed(0.9f + 0.2f * static_cast<float>(i) / Puppets);  // not all in step
            }
        }
        world->SetStepObserver(&Observe, this);
    }

    // One frame of one physics step.
    void Step() {
        mark = Now();
        world->Step(Dt);
    }
};

// ------------------------------------------------------------------ the same ragdolls, raw

struct RawScene {
    btDefaultCollisionConfiguration config{detail::Simulation::ConstructionInfo()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(100, 0.5f, 100)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    // What each raw body is pinned to: our body, the raw body's frame in our body's frame, and
    // where our body was after its last step (taken outside the timed raw step).
    struct Pin {
        btRigidBody* raw;
        const Rigidbody* ours;
        btTransform local;
        btTransform target = btTransform::getIdentity();
        btVector3 velocity{0, 0, 0}, spin{0, 0, 0};
    };
    std::vector<Pin> pins;

    explicit RawScene(const std::vector<Puppet*>& puppets) {
        // As our layer configures the engine: its gravity, ten solver iterations, split impulse.
        detail::Simulation::Configure(world);
        groundShape.setMargin(0.04f);
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.setFriction(0.6f);
        world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        for (Puppet* p : puppets) Add(*p);
    }

    ~RawScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }

    btCollisionShape* Shape(const ColliderShape& s) {
        std::unique_ptr<btCollisionShape> shape;
        if (s.kind == ColliderShape::Kind::Box) {
            auto box = std::make_unique<btBoxShape>(Bt(s.size * 0.5f));
            const float minHalf = 0.5f * std::min({s.size.x, s.size.y, s.size.z});
            box->setMargin(std::clamp(minHalf * 0.2f, 0.001f, 0.04f));
            shape = std::move(box);
        } else if (s.kind == ColliderShape::Kind::Sphere) {
            shape = std::make_unique<btSphereShape>(s.radius);
        } else {
            const float cylinder = std::max(s.height - 2 * s.radius, 0.0f);
            if (s.direction == 0) shape = std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
            else if (s.direction == 2) shape = std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
            else shape = std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }

    void Add(Puppet& puppet) {
        std::vector<btRigidBody*> made;
        std::vector<btTransform> com;
        for (const Muscle& m : puppet.Muscles()) {
            Rigidbody* rb = m.body.Get();
            Transform* t = rb->GetTransform();
            const btTransform pivot = Bt(t->Position(), t->Rotation());
            // The body's colliders: on its object and on the riders below it.
            std::vector<std::pair<btCollisionShape*, btTransform>> parts;
            std::vector<Collider*> colliders;
            rb->GetGameObject()->GetComponentsInChildren(colliders);
            for (Collider* c : colliders) {
                const ColliderShape s = c->Shape();
                const Transform* ct = c->GetTransform();
                const btTransform local = pivot.inverse() * Bt(ct->Position(), ct->Rotation()) *
                                          btTransform(btQuaternion::getIdentity(), Bt(s.center));
                parts.emplace_back(Shape(s), local);
            }
            const btTransform comLocal(btQuaternion::getIdentity(), Bt(rb->CenterOfMass()));
            btCollisionShape* shape = parts[0].first;
            btTransform bodyLocal = parts[0].second;
            if (parts.size() > 1) {
                auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
                for (auto& [s, local] : parts) compound->addChildShape(comLocal.inverse() * local, s);
                shape = compound.get();
                shapes.push_back(std::move(compound));
                bodyLocal = comLocal;
            }
            const btTransform start = pivot * bodyLocal;
            btVector3 inertia;
            shape->calculateLocalInertia(rb->Mass(), inertia);
            motions.push_back(std::make_unique<btDefaultMotionState>(start));
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(rb->Mass(), motions.back().get(), shape, inertia));
            const float angularDamping = 1.0f - std::pow(1.0f / (1.0f + rb->AngularDrag() * Dt), 1.0f / Dt);
            body->setDamping(0, angularDamping);
            body->setFriction(0.6f);
            // An alive puppet never sleeps; neither may its stand-in.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            pins.push_back({body.get(), rb, bodyLocal});
            made.push_back(body.get());
            com.push_back(start);
            bodies.push_back(std::move(body));
        }
        for (const Muscle& m : puppet.Muscles()) {
            const ConfigurableJoint* j = m.joint.Get();
            if (!j || m.parentIndex < 0) continue;
            Transform* t = m.body->GetTransform();
            const glm::vec3 axis = glm::normalize(t->TransformDirection(j->Axis()));
            glm::vec3 secondary = t->TransformDirection(j->SecondaryAxis());
            secondary = glm::normalize(secondary - axis * glm::dot(secondary, axis));
            const glm::vec3 third = glm::cross(axis, secondary);
            const btMatrix3x3 basis(axis.x, secondary.x, third.x, axis.y, secondary.y, third.y, axis.z, secondary.z,
                                    third.z);
            const btTransform frame(basis, Bt(t->TransformPoint(j->Anchor())));
            const size_t a = static_cast<size_t>(m.index), b = static_cast<size_t>(m.parentIndex);
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*made[a], *made[b], com[a].inverse() * frame,
                                                                      com[b].inverse() * frame, RO_XYZ);
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            for (int k = 0; k < 3; ++k) c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, k);
            const float d2r = 0.017453292f;
            c->setLimit(3, j->LowTwistLimit() * d2r, j->HighTwistLimit() * d2r);
            c->setLimit(4, -std::min(j->Swing1Limit(), 89.0f) * d2r, std::min(j->Swing1Limit(), 89.0f) * d2r);
            c->setLimit(5, -j->Swing2Limit() * d2r, j->Swing2Limit() * d2r);
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
        }
    }

    // Our puppet's pin, on every raw body towards our body: an implicit spring-damper with the
    // puppet's default gains that carries the body's weight, and the same for its rotation.
    // Untimed: reads our bodies once after our step, so the raw side pays only for its own pins.
    void Follow() {
        for (Pin& p : pins) {
            p.target = Bt(p.ours->Position(), p.ours->Rotation()) * p.local;
            p.velocity = Bt(p.ours->Velocity());
            p.spin = Bt(p.ours->AngularVelocity());
        }
    }

    void PinToOurs() {
        // The puppet's default pin gains.
        constexpr float Kp = 2500.0f, Kd = 100.0f, MaxAcceleration = 300.0f;
        constexpr float Denominator = 1.0f + Kp * Dt * Dt + Kd * Dt;
        const btVector3 gravity = world.getGravity();
        for (const Pin& p : pins) {
            const btTransform& target = p.target;
            const btTransform& now = p.raw->getCenterOfMassTransform();
            btVector3 a = (Kp * (target.getOrigin() - now.getOrigin()) +
                           (Kp * Dt + Kd) * (p.velocity - p.raw->getLinearVelocity())) /
                          Denominator;
            a -= gravity;
            if (a.length2() > MaxAcceleration * MaxAcceleration) a *= MaxAcceleration / a.length();
            p.raw->applyCentralForce(a / p.raw->getInvMass());
            btQuaternion turn = target.getRotation() * now.getRotation().inverse();
            if (turn.getW() < 0) turn = -turn;  // the short way round
            const btVector3 error = turn.getW() < 1.0f ? turn.getAxis() * turn.getAngle() : btVector3(0, 0, 0);
            const btVector3 spin = (Kp * error + (Kp * Dt + Kd) * (p.spin - p.raw->getAngularVelocity())) / Denominator;
            p.raw->applyTorque(p.raw->getInvInertiaTensorWorld().inverse() * spin);
        }
    }

    void Step() {
        PinToOurs();
        world.stepSimulation(Dt, 0, Dt);
    }
};

void BmPuppet50AliveAt50Hz(benchmark::State& state) {
    double rawSeconds = 0, ourSeconds = 0, puppetSeconds = 0, writeSeconds = 0;
    uint64_t allocs = 0, rawAllocs = 0;
    int64_t contacts = 0, rawContacts = 0;
    int alive = 0;
    for (auto _ : state) {
        // Both scenes are made anew for each repetition, so repetitions are independent.
        state.PauseTiming();
        OurScene ours;
        for (int i = 0; i < WarmSteps; ++i) ours.Step();
        RawScene raw(ours.puppets);
        raw.Follow();
        for (int i = 0; i < WarmSteps; ++i) raw.Step();
        btDispatcher& ourDispatcher = *detail::Access::Sim(*ours.world->Get<PhysicsWorld>()).GetWorld().getDispatcher();
        state.ResumeTiming();
        ours.physicsSeconds = ours.puppetSeconds = ours.writeSeconds = 0;
        rawSeconds = 0;
        allocs = rawAllocs = 0;
        contacts = rawContacts = 0;
        for (int s = 0; s < MeasuredSteps; ++s) {
            // Alternate which side goes first so neither always runs with a warmer cache.
            const bool oursFirst = (s % 2) == 0;
            for (int k = 0; k < 2; ++k) {
                if ((k == 0) == oursFirst) {
                    const uint64_t a0 = Allocations();
                    ours.Step();
                    allocs += Allocations() - a0;
                    contacts += Contacts(ourDispatcher);
                    raw.Follow();
                } else {
                    const uint64_t a0 = Allocations();
                    const double t0 = Now();
                    raw.Step();
                    rawSeconds += Now() - t0;
                    rawAllocs += Allocations() - a0;
                    rawContacts += Contacts(raw.dispatcher);
                }
            }
        }
        ourSeconds = ours.physicsSeconds + ours.puppetSeconds;
        puppetSeconds = ours.puppetSeconds;
        writeSeconds = ours.writeSeconds;
        alive = 0;
        for (Puppet* p : ours.puppets) alive += p->IsAlive() ? 1 : 0;
    }
    const double perStep = 1e6 / (static_cast<double>(MeasuredSteps) * Puppets);  // seconds -> us per puppet-step
    state.counters["puppet_us_per_step"] = ourSeconds * perStep;
    state.counters["raw_us_per_step"] = rawSeconds * perStep;
    state.counters["puppet_ratio_vs_raw"] = ourSeconds / rawSeconds;
    // The puppet's own steps alone (pins, muscles, the write), without the physics layer's.
    state.counters["muscles_us_per_step"] = puppetSeconds * perStep;
    // Of that, the write onto the models (reading the animated pose, then mapping the ragdoll).
    state.counters["write_us_per_step"] = writeSeconds * perStep;
    // Every frame of ours, the animation and all, and the raw steps: heap allocations in steady
    // state, the physics engine's own included.
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / MeasuredSteps;
    state.counters["raw_allocs_per_step"] = static_cast<double>(rawAllocs) / MeasuredSteps;
    // Equal work: contact points per step on each side.
    state.counters["contacts_per_step"] = static_cast<double>(contacts) / MeasuredSteps;
    state.counters["raw_contacts_per_step"] = static_cast<double>(rawContacts) / MeasuredSteps;
    state.counters["puppets_alive"] = alive;
}
BENCHMARK(BmPuppet50AliveAt50Hz)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
