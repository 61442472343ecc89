/*
 * Gives building tests a ready world: SetUp loads an aim object and a building object from inline
 * JSON through the scene loader, the same path content takes, and runs one step. Tests then reach
 * the components through the accessors, fetch props with Template and place them with PlaceAt. The
 * two object pointers are the state shared by these helpers, so none of them may be used before
 * SetUp has succeeded.
 */
#pragma once
// A headless world with the level's building object (pivot, creator, limit, deleter, controller,
// history) and an aim point, and the catalogue's own prop templates to place.
#include <string>

#include "engine/core/AssetRegistry.h"
#include "engine/core/SceneLoader.h"
#include "game/BuildingSystem/BuildableObject.h"
#include "game/BuildingSystem/BuildingAimTarget.h"
#include "game/BuildingSystem/BuildingBotsLimit.h"
#include "game/BuildingSystem/BuildingCreator.h"
#include "game/BuildingSystem/BuildingDeleter.h"
#include "game/BuildingSystem/BuildingHistory.h"
#include "game/BuildingSystem/BuildingPivot.h"
#include "physics/PhysicsFixture.h"

namespace Testing {

class BuildingFixture : public PhysicsFixture {
protected:
    // The base SetUp comes first because it provides the world that the objects are built into. A
    // failed ASSERT here ends SetUp, and the test framework then does not run the test body.
    void SetUp() override {
        PhysicsFixture::SetUp();
        const Engine::Json building = {
            {"name", "Building"},
            {"components", Engine::Json::array({{{"type", "BuildingPivot"}},
                                                {{"type", "BuildingCreator"},
                                                 {"_previewMaterial", {{"asset", "materials/preview.json"}}}},
                                                {{"type", "BuildingBotsLimit"}, {"MaxBotsCount", 3}},
                                                {{"type", "BuildingDeleter"}},
                                                {{"type", "BuildingController"}},
                                                {{"type", "BuildingHistory"}}})}};
        const Engine::Json aim = {{"name", "Aim"},
                                  {"components", Engine::Json::array({{{"type", "BuildingAimTarget"}}})}};
        std::string error;
        _aim = Engine::SceneLoader::BuildObject(GetWorld(), aim, "test", error);
        ASSERT_NE(_aim, nullptr) << error;
        _building = Engine::SceneLoader::BuildObject(GetWorld(), building, "test", error);
        ASSERT_NE(_building, nullptr) << error;
        // One step lets the first-frame work of the new components happen before a test looks at
        // them.
        Steps(1);
    }

    // This and the accessors below dereference without a check: they rely on the component list in
    // SetUp, so a component removed there must lose its accessor too.
    BuildingSystem::BuildingCreator& Creator() const {
        return *_building->GetComponent<BuildingSystem::BuildingCreator>();
    }
    BuildingSystem::BuildingPivot& Pivot() const { return *_building->GetComponent<BuildingSystem::BuildingPivot>(); }
    BuildingSystem::BuildingBotsLimit& Limit() const {
        return *_building->GetComponent<BuildingSystem::BuildingBotsLimit>();
    }
    BuildingSystem::BuildingDeleter& Deleter() const {
        return *_building->GetComponent<BuildingSystem::BuildingDeleter>();
    }
    BuildingSystem::BuildingHistory& History() const {
        return *_building->GetComponent<BuildingSystem::BuildingHistory>();
    }

    // Uses EXPECT because ASSERT cannot return from a function with a result. On a failed load the
    // test is marked as failed and the caller gets null.
    BuildingSystem::BuildableObject* Template(const std::string& name) {
        std::string error;
        Engine::GameObject* proto = GetWorld().Assets().LoadTemplate("templates/catalogue/" + name + ".json", error);
        EXPECT_NE(proto, nullptr) << error;
        return proto ? proto->GetComponent<BuildingSystem::BuildableObject>() : nullptr;
    }

    // Puts the aim point (and the pivot with it, at once) on `point`.
    void AimAt(const glm::vec3& point) {
        // The pivot is moved by hand as well, so a test can build at once without a step in
        // between.
        _aim->GetTransform()->SetPosition(point);
        Pivot().GetTransform()->SetPosition(point);
    }

    // Selects `name` and places a copy on `point`.
    Engine::GameObject* PlaceAt(const std::string& name, const glm::vec3& point) {
        // Aim first: the pivot must stand on the point before Build runs. The prop stays selected
        // afterwards.
        AimAt(point);
        Creator().SetBuildingPrefab(Template(name));
        return Creator().Build();
    }

    Engine::GameObject* _aim = nullptr;
    Engine::GameObject* _building = nullptr;
};

}  // namespace Testing
