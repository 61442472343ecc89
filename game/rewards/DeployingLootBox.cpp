/*
 * Runs a repeating cycle of waiting, lowering a filled loot box and landing it. OnStart checks the
 * settings and starts the first Deploy; after that the opening of a box drives the cycle through
 * Restart. Two flags keep deployments from overlapping: an opening during the descent is
 * remembered and starts the next wait after the landing.
 */
#include "game/rewards/DeployingLootBox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SettingCheck.h"
#include "engine/core/World.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "game/rewards/LootBox.h"
#include "game/weapons/AbstractWeapon.h"

using namespace Engine;

SANDBOX_DESCRIBE(DeployingLootBox) {
    t.Field("_lootBox", &DeployingLootBox::_lootBox)
        .Field("_spawnRay", &DeployingLootBox::_spawnRay)
        .Field("_deployPoints", &DeployingLootBox::_deployPoints)
        .Field("_delpoyInterval", &DeployingLootBox::_delpoyInterval)
        .Field("_deployPlayer", &DeployingLootBox::_deployPlayer)
        .Field("MainTextureLength", &DeployingLootBox::_mainTextureLength)
        .Field("NoiseTextureLength", &DeployingLootBox::_noiseTextureLength)
        .Field("Length", &DeployingLootBox::_length)
        .Field("_lootList", &DeployingLootBox::_lootList);
}

void DeployingLootBox::OnStart() {
    const std::string where = SettingWhere(*this);
    // The comparisons are negated so that NaN, which fails every ordered comparison, is refused
    // too. (90, 30) is replaced because its end lies below its start, and an infinite end is
    // caught by isfinite.
    if (!(_delpoyInterval.x >= 0.0f) || !(_delpoyInterval.y >= _delpoyInterval.x) ||
        !std::isfinite(_delpoyInterval.y)) {
        Log::Warning(
            "{}: field _delpoyInterval is ({}, {}); it must be a range of seconds from 0 up, so (60, 120) it is", where,
            _delpoyInterval.x, _delpoyInterval.y);
        _delpoyInterval = {60.0f, 120.0f};
    }
    // Empty entries go before the emptiness test and the random picks, so a list holding just
    // unset references counts as empty.
    std::erase_if(_deployPoints, [](const Ref<Transform>& p) { return !p; });
    std::erase_if(_lootList, [](const LootPreset& p) { return !p.weapon; });
    if (!_lootBox || _deployPoints.empty() || _lootList.empty()) {
        Log::Warning("{}: {}; nothing is dropped", where,
                     !_lootBox ? "field _lootBox is no loot box"
                               : (_deployPoints.empty() ? "field _deployPoints has no landing point"
                                                        : "field _lootList has no entry with a weapon"));
        return;
    }
    if (LineRenderer* ray = _spawnRay.Get()) {
        if (!ray->Materials().empty()) {
            Material& material = *ray->Materials()[0];
            material.SetTextureScale("_MainTex", {_length.x, _length.y});
            material.SetTextureScale("_Noise", {_length.z, _length.w});
        }
        ray->GetGameObject()->SetActive(false);
    }
    StartRoutine(Deploy());
}

void DeployingLootBox::Restart() {
    // A box opened before its own descent has finished: the next wait starts once it has landed.
    if (_isDeploying) _restartWhenLanded = true;
    else StartRoutine(Deploy());
}

Routine DeployingLootBox::Deploy() {
    Random& random = GetRandom();
    co_await WaitForSeconds{random.Range(_delpoyInterval.x, _delpoyInterval.y)};
    const LootBox* prototype = _lootBox.Get();
    // The wait can last minutes, so the prototype is looked up after it; if it is gone, the cycle
    // ends here.
    if (!prototype) co_return;
    // Raised before the box exists, so that Restart recognises an opening during the descent.
    _isDeploying = true;
    const LootPreset& loot = _lootList[static_cast<size_t>(random.Range(0, static_cast<int>(_lootList.size())))];
    const Transform* point =
        _deployPoints[static_cast<size_t>(random.Range(0, static_cast<int>(_deployPoints.size())))].Get();
    // A landing point that has disappeared since OnStart falls back to the world origin.
    _downPoint = point ? point->Position() : glm::vec3(0.0f);
    _upPoint = _downPoint + glm::vec3(0.0f, RayHeight, 0.0f);
    LootBox* box = Instantiate(*prototype, _upPoint, point ? point->Rotation() : glm::quat(1, 0, 0, 0));
    _boxInstance = Ref<LootBox>(box);
    // Contents and listener are in place before the box is activated.
    box->Setup(loot.weapon.Get(), loot.preview.Get(), loot.count);
    box->OnOpen.Add(this, &DeployingLootBox::Restart);
    box->GetGameObject()->SetActive(true);
    if (LineRenderer* ray = _spawnRay.Get()) {
        const glm::vec3 ends[2] = {_upPoint, _downPoint};
        ray->SetPositions(ends);
        ray->GetTransform()->SetPosition(_upPoint);
        ray->GetGameObject()->SetActive(true);
    }
    // InSine starts slowly: halfway through the 15 s the box has fallen about 59 of the 200 units.
    const Tween descent =
        GetWorld().Get<Tweens>()->Move(box->GetTransform(), _downPoint, DescentSeconds).SetEase(Ease::InSine);
    co_await WaitUntil([descent] { return !descent.IsActive(); });

    if (FeedbackPlayer* landing = _deployPlayer.Get()) landing->Play(_downPoint);
    if (LineRenderer* ray = _spawnRay.Get()) ray->GetGameObject()->SetActive(false);
    _isDeploying = false;
    // Cleared before the new routine starts, so one early opening leads to one further drop.
    if (_restartWhenLanded) {
        _restartWhenLanded = false;
        StartRoutine(Deploy());
    }
}
