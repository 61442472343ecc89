/*
 * Checks which callbacks a StateMachine makes, and in what order, when states are set, run and
 * left through transitions. Each Named state writes its letter and the callback to the trace in
 * Owner; the tests flip the flags in Owner that the transition conditions read, then compare and
 * empty the trace with Take.
 */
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

// The letter is a template argument so that A, B and C are separate types, which SetState and
// AddTransition need because they pick a state by its type.
template <char Name>
class Named : public State<Owner> {
public:
    using State::State;
    void OnEnter() override { _initializer->trace.push_back(std::string(1, Name) + ".enter"); }
    void OnRun() override { _initializer->trace.push_back(std::string(1, Name) + ".run"); }
    void OnFixedRun() override { _initializer->trace.push_back(std::string(1, Name) + ".fixed"); }
    void OnExit() override { _initializer->trace.push_back(std::string(1, Name) + ".exit"); }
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
        states.push_back(std::make_unique<A>(&_owner));
        states.push_back(std::make_unique<B>(&_owner));
        states.push_back(std::make_unique<C>(&_owner));
        _sm.AddStates(std::move(states));
        // The conditions read the flags when they are tested, so a test can change them later. The
        // order of these calls matters: A to B is added before A to C and so wins when both hold.
        _sm.AddTransition<A, B>([this] { return _owner.goB; });
        _sm.AddTransition<A, C>([this] { return _owner.goC; });
        _sm.AddTransition<A, A>([this] { return _owner.goSelf; });
    }
    // Hands over the trace and leaves it empty, so each check sees only the callbacks since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(_owner.trace, {}); }
    // Declared before the machine so that it is destroyed after it; the states are given a pointer
    // to it.
    Owner _owner;
    StateMachine<Owner> _sm;
};

}  // namespace

TEST_F(StateMachineTest, NothingRunsOrTransitionsBeforeTheFirstState) {
    _owner.goB = true;
    _sm.Run();
    _sm.FixedRun();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(_sm.CurrentState(), nullptr);
}

TEST_F(StateMachineTest, TransitionsInOrderAndSetStateReenters) {
    _sm.SetState<A>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.enter"}));
    _sm.SetState<A>();  // explicit set of the current state exits and enters again
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.exit", "A.enter"}));

    _owner.goSelf = true;  // a transition to the current state does not re-enter it
    _sm.Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.run"}));

    _owner.goB = _owner.goC = true;  // both hold: the first added wins
    _sm.Run();
    // The change comes before the run, so a single Run leaves A, enters B and already runs B.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.exit", "B.enter", "B.run"}));
    _sm.FixedRun();
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.fixed"})) << "fixed run tests no transitions";
}

TEST_F(StateMachineTest, UnknownOrDuplicateStatesAreErrorsThatChangeNothing) {
    Engine::LogCapture log;
    _sm.SetState<B>();
    Take();
    EXPECT_FALSE(_sm.SetState<Unregistered>());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "You didn't add the <Unregistered> state!"));
    // The extra parentheses keep the comma between the template arguments from splitting the macro
    // argument. The condition is always true, so had the transition been kept, the Run below would
    // have tried to leave B.
    EXPECT_FALSE((_sm.AddTransition<B, Unregistered>([] { return true; })));
    _sm.Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.run"}));
    EXPECT_FALSE(_sm.AddState(std::make_unique<B>(&_owner)));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "already added"));
}
