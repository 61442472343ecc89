/*
 * Exercises Event through plain lambdas and through a component's member function. Handlers append
 * to a shared vector, so its contents show who ran, in what order and with which value. The cases
 * cover removal, changes made while an invocation is running, and owners that are destroyed.
 */
#include <vector>

#include "support/TestWorld.h"

using namespace Engine;

namespace {

class Listener : public Behaviour {
public:
    std::vector<int>* out = nullptr;
    int id = 0;
    // Packs listener and value into one number: id 2 receiving 1 gives 201.
    void OnValue(int v) { out->push_back(id * 100 + v); }
};

class Events : public Testing::TestWorld {};

}  // namespace

TEST_F(Events, HandlersRunInSubscriptionOrderAndRemoveByIdentity) {
    Event<int> e;
    std::vector<int> got;
    auto* a = GetWorld().CreateObject("A")->AddComponent<Listener>();
    auto* b = GetWorld().CreateObject("B")->AddComponent<Listener>();
    a->out = b->out = &got;
    a->id = 1;
    b->id = 2;
    e.Invoke(5);  // empty event: nothing to check first
    e.Add(a, &Listener::OnValue);
    e.Add(b, &Listener::OnValue);
    e.Add(a, &Listener::OnValue);
    const SubscriptionId lambda = e.Add([&](int v) { got.push_back(v); });
    e.Invoke(1);
    EXPECT_EQ(got, (std::vector<int>{101, 201, 101, 1}));

    got.clear();
    // The earliest match goes: a, b, a becomes b, a, hence 202 before 102 below.
    EXPECT_TRUE(e.Remove(a, &Listener::OnValue));  // removes one matching subscription
    EXPECT_TRUE(e.Remove(lambda));
    EXPECT_FALSE(e.Remove(lambda));
    e.Invoke(2);
    EXPECT_EQ(got, (std::vector<int>{202, 102}));
}

TEST_F(Events, AddAndRemoveDuringInvocationAreSafe) {
    Event<> e;
    std::vector<char> order;
    SubscriptionId second = 0;
    e.Add([&] {
        order.push_back('a');
        // Captured by reference, because the id is assigned only after this handler is added.
        e.Remove(second);                      // not yet run: skipped this time
        e.Add([&] { order.push_back('n'); });  // runs from the next invocation
    });
    second = e.Add([&] { order.push_back('b'); });
    e.Add([&] {
        order.push_back('c');
        e.Clear();
    });
    e.Invoke();
    EXPECT_EQ(order, (std::vector<char>{'a', 'c'}));
    EXPECT_EQ(e.Count(), 0);
}

TEST_F(Events, HandlersOfDestroyedOwnersAreSkipped) {
    Event<int> e;
    std::vector<int> got;
    auto* a = GetWorld().CreateObject("A")->AddComponent<Listener>();
    a->out = &got;
    a->id = 1;
    e.Add(a, &Listener::OnValue);
    // Passing a as owner ties the lambda to its lifetime.
    e.Add(a, [&](int v) { got.push_back(-v); });
    DestroyImmediate(a->GetGameObject());
    e.Invoke(3);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(e.Count(), 0);
}
