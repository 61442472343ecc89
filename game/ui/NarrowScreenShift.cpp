/*
 * Records where each listed element stands at the start and moves them all when the screen turns
 * between upright and wide. Positions are worked out from that record, so repeated turns do not
 * add up.
 */
#include "game/ui/NarrowScreenShift.h"

#include <cmath>

#include "engine/core/SettingCheck.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

SANDBOX_DESCRIBE(NarrowScreenShift) {
    t.Field("_elements", &NarrowScreenShift::_elements).Field("_drop", &NarrowScreenShift::_drop);
}

void NarrowScreenShift::OnStart() {
    if (!std::isfinite(_drop) || _drop < 0.0f) {
        Engine::Log::Warning("{}: _drop {} must be 0 or more; using 0", Engine::SettingWhere(*this), _drop);
        _drop = 0.0f;
    }
    _wide.clear();
    // An empty reference still gets an entry, so that `_wide[i]` keeps matching `_elements[i]`.
    for (const auto& e : _elements) _wide.push_back(e ? e->AnchoredPosition() : glm::vec2(0.0f));
    // Places the elements at once if the screen starts upright.
    OnUpdate();
}

void NarrowScreenShift::OnUpdate() {
    const bool narrow = Engine::Screen::Width() < Engine::Screen::Height();
    if (narrow != _shifted) Apply(narrow);
}

void NarrowScreenShift::Apply(bool narrow) {
    _shifted = narrow;
    for (size_t i = 0; i < _elements.size() && i < _wide.size(); ++i)
        if (Engine::RectTransform* e = _elements[i].Get())
            e->SetAnchoredPosition(_wide[i] - glm::vec2(0.0f, narrow ? _drop : 0.0f));
}
