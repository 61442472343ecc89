#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/StateMachine.h"

namespace {

struct Owner {
    std::vector<std::string> trace;
    bool goB = false, goC = false, goSelf = false;
};

template <char Name>
class Named : public State<Owner> {
public:
    using State::State;
    void OnEnter() override { Initializer->trace.push_back(std::string(1, Name) + ".enter"); }
    void OnRun() override { Initializer->trace.push_back(std::string(1, Name) + ".run"); }
    void OnFixedRun() override { Initializer->trace.push_back(std::string(1, Name) + ".fixed"); }
    void OnExit() override { Initializer->trace.push_back(std::string(1, Name) + ".exit"); }
};
using A = Named<'A'>;
using B = Named<'B'>;
using C = Named<'C'>;
class Unregistered : public State<Owner> {
public:
    using State::State;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::unique_ptr<State<Owner>>> states;
        states.push_back(std::make_unique<A>(&owner));
        states.push_back(std::make_unique<B>(&owner));
        states.push_back(std::make_unique<C>(&owner));
        sm.AddStates(std::move(states));
        sm.AddTransition<A, B>([this] { return owner.goB; });
        sm.AddTransition<A, C>([this] { return owner.goC; });
        sm.AddTransition<A, A>([this] { return owner.goSelf; });
    }
    std::vector<std::string> Take() { return std::exchange(owner.trace, {}); }
    Owner owner;
    StateMachine<Owner> sm;
};

}  // namespace

TEST_F(StateMachineTest, NothingRunsOrTransitionsBeforeTheFirstState) {
    owner.goB = true;
    sm.Run();
    sm.FixedRun();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(sm.CurrentState(), nullptr);
}

TEST_F(StateMachineTest, TransitionsInOrderAndSetStateReenters) {
    sm.SetState<A>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.enter"}));
    sm.SetState<A>();  // explicit set of the current state exits and enters again
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.exit", "A.enter"}));

    owner.goSelf = true;  // a transition to the current state does not re-enter it
    sm.Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.run"}));

    owner.goB = owner.goC = true;  // both hold: the first added wins
    sm.Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.exit", "B.enter", "B.run"}));
    sm.FixedRun();
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.fixed"})) << "fixed run tests no transitions";
}

TEST_F(StateMachineTest, UnknownOrDuplicateStatesAreErrorsThatChangeNothing) {
    Engine::LogCapture log;
    sm.SetState<B>();
    Take();
    EXPECT_FALSE(sm.SetState<Unregistered>());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "You didn't add the <Unregistered> state!"));
    EXPECT_FALSE((sm.AddTransition<B, Unregistered>([] { return true; })));
    sm.Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.run"}));
    EXPECT_FALSE(sm.AddState(std::make_unique<B>(&owner)));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "already added"));
}
