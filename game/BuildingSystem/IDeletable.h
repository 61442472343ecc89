#pragma once
// Something the building deleter may remove when its shape lies at the aim point.
namespace BuildingSystem {

class IDeletable {
public:
    virtual ~IDeletable() = default;
    virtual void Delete() = 0;
};

}  // namespace BuildingSystem
