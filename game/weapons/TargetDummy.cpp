/*
 * Turns the events of a Health into a display. A hit or a death is compared with the last health
 * seen to get the damage, which feeds the bar and the floating number; a reset only renews that
 * stored value. A death also starts a pose cycle that OnUpdate steps through, and the end of the
 * cycle refills the health. The Health events are subscribed to only while the component is
 * enabled.
 */
#include "game/weapons/TargetDummy.h"

#include <algorithm>
#include <string>

#include "engine/core/SettingCheck.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/Health.h"

SANDBOX_DESCRIBE(TargetDummy) {
    t.Field("_health", &TargetDummy::_health)
        .Field("_body", &TargetDummy::_body)
        .Field("_flash", &TargetDummy::_flash)
        .Field("_bar", &TargetDummy::_bar)
        .Field("_number", &TargetDummy::_number)
        .Field("_numberGroup", &TargetDummy::_numberGroup)
        .Field("_fallAngle", &TargetDummy::_fallAngle)
        .Field("_fallSeconds", &TargetDummy::_fallSeconds)
        .Field("_downSeconds", &TargetDummy::_downSeconds)
        .Field("_riseSeconds", &TargetDummy::_riseSeconds)
        .Field("_numberSeconds", &TargetDummy::_numberSeconds)
        .Field("_numberRise", &TargetDummy::_numberRise)
        .Field("_fullColor", &TargetDummy::_fullColor)
        .Field("_lowColor", &TargetDummy::_lowColor)
        .Field("_killColor", &TargetDummy::_killColor);
}

Health* TargetDummy::GetHealth() const { return _health.Get(); }

void TargetDummy::OnCreate() {
    const std::string where = "TargetDummy on '" + GetTransform()->Path() + "'";
    Engine::CheckSetting(where, "_fallAngle", _fallAngle, -82.0f, -180.0f, 180.0f);
    // The three durations with a 0.01 minimum are divisors in OnUpdate, where zero would give no
    // usable fraction; _downSeconds is only compared, so it needs no such minimum.
    Engine::CheckSetting(where, "_fallSeconds", _fallSeconds, 0.45f, 0.01f);
    Engine::CheckSetting(where, "_downSeconds", _downSeconds, 3.0f);
    Engine::CheckSetting(where, "_riseSeconds", _riseSeconds, 0.7f, 0.01f);
    Engine::CheckSetting(where, "_numberSeconds", _numberSeconds, 1.1f, 0.01f);
    Engine::CheckSetting(where, "_numberRise", _numberRise, 40.0f, -1e4f, 1e4f);
    if (!_health) _health = GetComponent<Health>();
    if (!_health) Engine::Log::Error("{}: no Health on its object and none set in _health; it cannot be hurt", where);
    // The rest rotation and the number's home are captured once, so later tilts and rises are
    // offsets from the starting layout and do not accumulate.
    if (Engine::Transform* body = _body.Get()) _restRotation = body->LocalRotation();
    if (Engine::Text* n = _number.Get())
        if (Engine::RectTransform* r = n->GetComponent<Engine::RectTransform>()) _numberHome = r->AnchoredPosition();
    if (Engine::CanvasGroup* g = _numberGroup.Get()) g->alpha = 0.0f;
}

void TargetDummy::OnEnable() {
    Health* h = _health.Get();
    if (!h) return;
    h->OnDamaged.Add(this, &TargetDummy::Damaged);
    h->OnDeath.Add(this, &TargetDummy::Died);
    h->OnReset.Add(this, &TargetDummy::Reset);
    // Health lost while disabled was not seen; starting from the current value keeps it out of the
    // next number.
    _lastHP = h->HP();
    ShowBar();
}

void TargetDummy::OnDisable() {
    if (Health* h = _health.Get()) {
        h->OnDamaged.Remove(this, &TargetDummy::Damaged);
        h->OnDeath.Remove(this, &TargetDummy::Died);
        h->OnReset.Remove(this, &TargetDummy::Reset);
    }
}

void TargetDummy::Damaged() { TakeLoss(false); }

void TargetDummy::Died() {
    TakeLoss(true);
    _pose = Pose::Falling;
    _poseTime = 0.0f;
}

void TargetDummy::Reset() {
    // Without this, after a refill from 0 to 100 a hit down to 70 would compute 0 - 70 and show no
    // number.
    if (Health* h = _health.Get()) _lastHP = h->HP();
    ShowBar();
}

void TargetDummy::TakeLoss(bool killed) {
    const Health* h = _health.Get();
    if (!h) return;
    // Counted in 64 bits and from zero: a Kill takes the whole int range off.
    const int64_t lost = std::max<int64_t>(0, _lastHP) - std::max<int64_t>(0, h->HP());
    // Health below zero counts as zero, so a fall from 30 to -20 is a loss of 30, not 50.
    _lastHP = h->HP();
    if (Engine::FeedbackPlayer* flash = _flash.Get()) flash->Play();
    ShowBar();
    // With nothing lost the number stays as it is, but the flash and the bar have already reacted.
    if (lost <= 0) return;
    // Hits that land while the last number still shows add up: a shotgun blast reads as one.
    const int64_t sum = (_numberLeft > 0.0f ? _shownDamage : 0) + lost;
    // The cap keeps the 64-bit sum within int and the text within six digits.
    _shownDamage = static_cast<int>(std::min<int64_t>(sum, 999999));
    // Each counted loss restarts the full display time, so a running total ends only after
    // _numberSeconds without another.
    _numberLeft = _numberSeconds;
    if (Engine::Text* n = _number.Get()) {
        n->SetText(std::to_string(_shownDamage));
        n->color = killed ? _killColor : Engine::Color::White();
    }
}

void TargetDummy::ShowBar() {
    Engine::Image* bar = _bar.Get();
    const Health* h = _health.Get();
    if (!bar || !h) return;
    // At least 1, so a total of 0 cannot cause a division by zero.
    const float full = static_cast<float>(std::max(1, h->TotalHP()));
    const float f = std::clamp(static_cast<float>(std::max(0, h->HP())) / full, 0.0f, 1.0f);
    bar->fillAmount = f;
    bar->color = Engine::Color::Lerp(_lowColor, _fullColor, f);
}

void TargetDummy::SetTilt(float fraction) {
    Engine::Transform* body = _body.Get();
    if (!body) return;
    // Multiplied on the right of the rest rotation, the tilt turns about the body's own X axis.
    // Fraction 0 is the rest pose and 1 the full fall; 0.5 of the default angle is -41 degrees.
    const glm::quat tilt = glm::angleAxis(glm::radians(_fallAngle * fraction), glm::vec3(1, 0, 0));
    body->SetLocalRotation(_restRotation * tilt);
}

void TargetDummy::OnUpdate() {
    const float dt = GetClock().DeltaTime();
    if (_numberLeft > 0.0f) {
        _numberLeft = std::max(0.0f, _numberLeft - dt);
        const float age = 1.0f - _numberLeft / _numberSeconds;  // 0 new, 1 gone
        // Opaque for the first three quarters of its life, then fading: at age 0.75 this gives 1,
        // at 0.9 it gives 0.4.
        if (Engine::CanvasGroup* g = _numberGroup.Get()) g->alpha = std::min(1.0f, 4.0f * (1.0f - age));
        if (Engine::Text* n = _number.Get())
            if (Engine::RectTransform* r = n->GetComponent<Engine::RectTransform>())
                r->SetAnchoredPosition(_numberHome + glm::vec2(0.0f, _numberRise * age));
    }
    // The number above runs on its own timer, so it must be handled before this return or it would
    // freeze on a standing target.
    if (_pose == Pose::Standing) return;
    _poseTime += dt;
    switch (_pose) {
        case Pose::Falling: {
            // Accelerating, as a toppling body does, then it lies still.
            const float f = std::min(1.0f, _poseTime / _fallSeconds);
            // Squared, so half the fall time gives a quarter of the angle.
            SetTilt(f * f);
            if (f >= 1.0f) _pose = Pose::Down, _poseTime = 0.0f;
            break;
        }
        case Pose::Down:
            if (_poseTime >= _downSeconds) _pose = Pose::Rising, _poseTime = 0.0f;
            break;
        case Pose::Rising: {
            const float f = std::min(1.0f, _poseTime / _riseSeconds);
            // OutBack overshoots 1 before settling, so the fraction dips below zero and the body
            // swings slightly past upright before coming to rest.
            SetTilt(1.0f - Engine::Evaluate(Engine::Ease::OutBack, f));
            if (f >= 1.0f) {
                // Set before ResetHP, so a pose change made by a listener during the refill is not
                // overwritten.
                _pose = Pose::Standing;
                SetTilt(0.0f);
                if (Health* h = _health.Get()) h->ResetHP();
            }
            break;
        }
        case Pose::Standing: break;
    }
}
