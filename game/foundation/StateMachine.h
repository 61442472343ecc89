/*
 * Owns a set of states and passes the owner's ticks to the current one. States are added first,
 * since AddTransition and SetState look their types up among them; until a SetState succeeds there
 * is no current state, and Run and FixedRun do nothing. Run may switch state through a transition,
 * while FixedRun does not test them.
 */
#pragma once
// A small state machine typed by its owner. States are keyed by their concrete type; ordered
// conditional transitions are tested before each run. Misuse (an unknown state type, a state
// added twice) is logged as an error and changes nothing: the game goes on.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/TypeName.h"

template <class TOwner>
class State {
public:
    explicit State(TOwner* initializer) : _initializer(initializer) {}
    virtual ~State() = default;
    virtual void OnEnter() {}
    virtual void OnRun() {}
    virtual void OnFixedRun() {}
    virtual void OnExit() {}

protected:
    TOwner* _initializer;
};

template <class TOwner>
class StateMachine {
public:
    using StateType = State<TOwner>;

    // Registers each state under its concrete type, in list order.
    void AddStates(std::vector<std::unique_ptr<StateType>> states) {
        for (auto& s : states) AddState(std::move(s));
    }

    bool AddState(std::unique_ptr<StateType> state) {
        if (!state) return false;
        // The key is the state's dynamic type, which means dereferencing the pointer, so null has
        // to be turned away first.
        const std::type_index key = typeid(*state);
        if (Find(key)) {
            Engine::Log::Error("The <{}> state was already added!", Game::TypeName(key));
            return false;
        }
        _states.push_back({key, std::move(state)});
        return true;
    }

    template <class TFrom, class TTo>
    bool AddTransition(std::function<bool()> condition) {
        StateType* from = Require(typeid(TFrom));
        StateType* to = Require(typeid(TTo));
        if (!from || !to) return false;
        _transitions.push_back({from, to, std::move(condition)});
        return true;
    }

    template <class T>
    bool SetState() {
        StateType* s = Require(typeid(T));
        if (!s) return false;
        Change(s);
        return true;
    }

    // Transitions are tried in the order they were added and the first true one ends the search,
    // so at most one is taken per run. The state it leads to gets OnEnter and then OnRun in the
    // same call. A true transition from a state to itself changes nothing but still hides the
    // later ones.
    void Run() {
        if (!_current) return;
        for (const Transition& t : _transitions) {
            if (t.from != _current || !t.condition || !t.condition()) continue;
            if (t.to != _current) Change(t.to);
            break;
        }
        if (_current) _current->OnRun();
    }

    void FixedRun() {
        if (_current) _current->OnFixedRun();
    }

    StateType* CurrentState() const { return _current; }
    template <class T>
    bool IsIn() const {
        return _current && typeid(*_current) == typeid(T);
    }
    template <class T>
    T* Get() const {
        // Find matches the exact type, which is what makes the static_cast valid; a type that was
        // not added gives null without an error in the log.
        return static_cast<T*>(Find(typeid(T)));
    }

private:
    struct Entry {
        std::type_index type;
        std::unique_ptr<StateType> state;
    };
    // The plain pointers stay valid when _states grows, because the states live on the heap and
    // only their unique_ptrs move.
    struct Transition {
        StateType* from;
        StateType* to;
        std::function<bool()> condition;
    };

    StateType* Find(const std::type_index& key) const {
        for (const Entry& e : _states)
            if (e.type == key) return e.state.get();
        return nullptr;
    }

    StateType* Require(const std::type_index& key) const {
        StateType* s = Find(key);
        if (!s) Engine::Log::Error("You didn't add the <{}> state!", Game::TypeName(key));
        return s;
    }

    // OnExit still sees the old state as current, OnEnter the new one. SetState to the current
    // state also comes here, so it is left and entered again.
    void Change(StateType* next) {
        if (_current) _current->OnExit();
        _current = next;
        _current->OnEnter();
    }

    std::vector<Entry> _states;
    std::vector<Transition> _transitions;
    StateType* _current = nullptr;
};
