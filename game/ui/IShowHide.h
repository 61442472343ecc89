#pragma once
// Something a trigger or a button can bring up and put away: a panel that scales in and out, a
// pair of feedback players. Show and Hide may come in any order and any number of times.
class IShowHide {
public:
    virtual ~IShowHide() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};
