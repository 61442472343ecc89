/*
 * Builds a canvas panel of text labels once, then rewrites their strings at intervals from the
 * profiler's histograms and the ragdoll budget. The constructor builds and fills the panel; after
 * that Update decides when a Refresh is due, and Refresh ends in Fit, which places and scales the
 * panel for the current screen. The three columns of a table are separate labels, so their rows
 * stay level only while each gets the same number of lines.
 */
#include "app/ProfileOverlay.h"

#include <fmt/format.h>

#include <iterator>

#include "app/FrameProfiler.h"
#include "engine/render/Screen.h"
#include "engine/services/Localization.h"
#include "engine/ui/UI.h"
#include "game/Bots/RagdollBudget.h"
#include "game/ui/TouchHud.h"

namespace Sandbox {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Text;
using Engine::TextAnchor;
using Engine::Transform;

constexpr float FontSize = 20.0f;  // reference units of a 1920 x 1080 canvas
constexpr float LineHeight = 1.2f;
constexpr float Pad = 10.0f;
constexpr float TableWidth = 330.0f;
constexpr float Gap = 24.0f;
constexpr float Width = 2 * TableWidth + Gap + 2 * Pad;
// Nine rows are added today, five on the left and four on the right. Ten fit; an eleventh would
// run into the budget line below the tables.
constexpr int TableLines = 6;  // the heading and five rows: seven phases, the frame, allocations
constexpr int Lines = TableLines + 1;
constexpr float MinLineMm = 2.2f;
constexpr float Bottom = 16.0f;

// Takes the object's RectTransform if it has one and adds one otherwise, so callers need not care
// how the object was made.
RectTransform* Rect(GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 size,
                    glm::vec2 position) {
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
}

// Places a label by its top left corner. `top` counts downwards from the parent's upper edge,
// hence the minus sign. Wrapping is off because a long name taking a second line would push the
// names below it out of step with their numbers.
Text* Label(const char* name, Transform* parent, float left, float top, float width, int lines, TextAnchor alignment) {
    GameObject* go = parent->GetGameObject()->GetWorld().CreateObject(name, parent);
    Rect(go, {0, 1}, {0, 1}, {0, 1}, {width, LineHeight * FontSize * static_cast<float>(lines)}, {left, -top});
    auto* t = go->AddComponent<Text>();
    t->fontSize = FontSize;
    t->lineSpacing = LineHeight;
    t->alignment = alignment;
    t->wrap = false;
    t->raycastTarget = false;
    t->color = Color(0.92f, 0.96f, 1.0f, 1.0f);
    return t;
}

}  // namespace

ProfileOverlay::ProfileOverlay(Engine::World& world, const FrameProfiler& profiler)
    : _world(world), _profiler(profiler) {
    Build();
    Refresh();
}

// The panel and labels hang under the root, so destroying it removes them too.
ProfileOverlay::~ProfileOverlay() {
    if (GameObject* root = _root.Get()) Engine::Destroy(root);
}

void ProfileOverlay::Build() {
    GameObject* root = _world.CreateObject("ProfileOverlay");
    Engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->sortingOrder = 29000;  // over the HUD and its menus, under a house ad
    GameObject* panel = _world.CreateObject("Panel", root->GetTransform());
    // Seven lines of 24 units and 10 units of padding above and below make the panel 188 units
    // high.
    _panel =
        Rect(panel, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {Width, LineHeight * FontSize * Lines + 2 * Pad}, {0, Bottom});
    auto* back = panel->AddComponent<Engine::Image>();
    back->color = Color(0.02f, 0.03f, 0.06f, 0.62f);
    back->raycastTarget = false;
    Transform* p = panel->GetTransform();
    constexpr float NumberWidth = 90.0f;
    for (int table = 0; table < 2; ++table) {
        // The left table starts at 10 units and the right one at 10 + 354 = 364.
        const float left = Pad + static_cast<float>(table) * (TableWidth + Gap);
        const size_t c = static_cast<size_t>(table) * 3;
        _columns[c] = Label("Names", p, left, Pad, TableWidth, TableLines, TextAnchor::UpperLeft);
        // Means begin 150 units into the table and tails 240, each 90 wide and right-aligned.
        _columns[c + 1] = Label("Means", p, left + TableWidth - 2 * NumberWidth, Pad, NumberWidth, TableLines,
                                TextAnchor::UpperRight);
        _columns[c + 2] =
            Label("Tails", p, left + TableWidth - NumberWidth, Pad, NumberWidth, TableLines, TextAnchor::UpperRight);
    }
    _budgetText =
        Label("Budget", p, Pad, Pad + LineHeight * FontSize * TableLines, Width - 2 * Pad, 1, TextAnchor::UpperLeft);
    // Fit does nothing until both _panel and _root are set, so it comes last.
    _root = root;
    Fit();
}

// Runs on unscaled time, so the numbers keep changing while the game stands still. The next
// refresh is counted from now, not from the missed deadline, so a long stall is followed by one
// refresh and not a burst of them.
void ProfileOverlay::Update() {
    const double now = _world.GetClock().unscaledTime;
    if (now < _nextRefresh) return;
    _nextRefresh = now + RefreshSeconds;
    Refresh();
}

// The safe area and the screen's density can change with the window (a rotation, a move to
// another display), so they are read again at each refresh.
void ProfileOverlay::Fit() {
    RectTransform* panel = _panel.Get();
    GameObject* root = _root.Get();
    const auto* canvas = root ? root->GetComponent<Engine::Canvas>() : nullptr;
    if (!panel || !canvas) return;
    // A scale factor of zero would break the division below, so it counts as 1.
    const float scale = canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    // Insets are clamped to zero or more and divided by the scale to get canvas units. Half of x
    // minus z recentres the panel: with x = 60, z = 0 and a scale of 2 it moves 15 units to the
    // right, and y lifts it from the bottom.
    const glm::vec4 safe = glm::max(TouchSettings::Of(_world).safeArea, glm::vec4(0.0f)) / scale;
    panel->SetAnchoredPosition({(safe.x - safe.z) * 0.5f, Bottom + safe.y});
    // The factor is worked out for one 24-unit line but set on the whole panel, so text, columns
    // and background grow together.
    const float grow = FingerScale(FontSize * LineHeight, scale, Engine::Screen::Dpi(), MinLineMm);
    panel->GetTransform()->SetLocalScale({grow, grow, 1.0f});
}

void ProfileOverlay::Refresh() {
    for (std::string& text : _texts) text.clear();
    const std::string heading = Engine::Localization::Localize("budget_frame_cost");
    const std::string mean = Engine::Localization::Localize("budget_mean");
    int row = 0;
    // Rows fill the left table, then the right one.
    auto add = [&](std::string_view name, double meanValue, double tail, int decimals) {
        const size_t c = row < TableLines - 1 ? 0 : 3;
        ++row;
        fmt::format_to(std::back_inserter(_texts[c]), "{}\n", name);
        fmt::format_to(std::back_inserter(_texts[c + 1]), "{:.{}f}\n", meanValue, decimals);
        fmt::format_to(std::back_inserter(_texts[c + 2]), "{:.{}f}\n", tail, decimals);
    };
    // The right table's names column gets an empty heading line, which keeps its rows level with
    // the numbers beside them.
    for (size_t c = 0; c < Columns; c += 3) {
        fmt::format_to(std::back_inserter(_texts[c]), "{}\n", c == 0 ? std::string_view(heading) : "");
        fmt::format_to(std::back_inserter(_texts[c + 1]), "{}\n", mean);
        fmt::format_to(std::back_inserter(_texts[c + 2]), "p99\n");
    }
    for (int i = 0; i < static_cast<int>(ProfilePhase::Count); ++i) {
        const Histogram& h = _profiler.Phase(static_cast<ProfilePhase>(i));
        add(ProfilePhaseName(static_cast<ProfilePhase>(i)), h.Mean(), h.Percentile(99), 0);
    }
    add("frame", _profiler.Frame().Mean(), _profiler.Frame().Percentile(99), 0);
    // One decimal, since a mean of 0.4 allocations would otherwise read as 0.
    add("allocs", _profiler.Allocations().Mean(), _profiler.Allocations().Percentile(99), 1);

    const Bots::RagdollBudgetCounts c = Bots::RagdollBudget::Of(_world).Count();
    const std::string ragdolls[] = {std::to_string(c.down), std::to_string(c.awake), std::to_string(c.asleep)};
    // Corpses on their way out go whatever the cap says: the count against the cap is of the lying ones.
    const std::string corpses[] = {std::to_string(c.corpses - c.fading), std::to_string(c.cap),
                                   std::to_string(c.fading)};
    _budget = Engine::Localization::Localize("budget_ragdolls", ragdolls) + "    " +
              Engine::Localization::Localize("budget_corpses", corpses);
    for (size_t i = 0; i < Columns; ++i)
        if (Text* t = _columns[i].Get()) t->SetText(_texts[i]);
    if (Text* t = _budgetText.Get()) t->SetText(_budget);
    Fit();
}

}  // namespace Sandbox
