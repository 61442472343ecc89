#pragma once

// Something an InitableCaller sets up when it is created.
class IInitable {
public:
    virtual ~IInitable() = default;
    virtual void Init() = 0;
};
