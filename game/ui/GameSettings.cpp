/*
 * Moves the settings between the preferences store, the struct and the running systems. Load
 * copies the defaults, then each Read helper overwrites its own field once the stored text has
 * passed its check. Save writes the same keys back, so the key strings in the two lists must
 * match. Apply hands volumes, render quality, look and language to the World's systems; frameCap,
 * showFps, touchLayoutSize and controlsShown are not pushed by it and have to be read from the
 * settings.
 */
#include "game/ui/GameSettings.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"

namespace {

// Indexed by the value of GraphicsQuality, so the order must follow the enum. The store holds
// these names too: after a rename, values saved under the old name are refused.
constexpr std::string_view QualityNames[] = {"Low", "Medium", "High", "Custom"};

std::string Key(std::string_view name) { return std::string(GameSettings::Prefix) + std::string(name); }

// The stored text, or nothing when the key is absent or holds another kind (the store has then
// warned, naming the key).
std::optional<std::string> Stored(std::string_view name) {
    const std::string key = Key(name);
    if (!Engine::Prefs::HasKey(key)) return std::nullopt;
    // A sentinel no written value contains tells "another kind" from a real value.
    static constexpr std::string_view Missing = "\x01missing";
    std::string text = Engine::Prefs::GetString(key, Missing);
    if (text == Missing) return std::nullopt;
    return text;
}

void Reject(std::string_view name, const std::string& text, std::string_view expected, const std::string& fallback) {
    Engine::Log::Warning("Settings: \"{}\" holds \"{}\", not {}; using the default {}", Key(name), text, expected,
                         fallback);
}

// `value` comes in holding the default, which the warning quotes, and is written only after every
// check has passed. Both bounds are allowed values.
void ReadFloat(std::string_view name, float& value, float lo, float hi) {
    const auto text = Stored(name);
    if (!text) return;
    float v = 0.0f;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, v);
    // The number must use up the whole text, so "0.5x" is refused because ptr stops before the
    // end. from_chars also accepts "nan", and NaN would slip through both range comparisons, as
    // each is false for it; isfinite catches it.
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < lo || v > hi)
        return Reject(name, *text, fmt::format("a number from {} to {}", lo, hi), fmt::format("{}", value));
    value = v;
}

void ReadInt(std::string_view name, int& value, int lo, int hi) {
    const auto text = Stored(name);
    if (!text) return;
    int v = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, v);
    // "60.5" stops at the dot and fails on ptr; a number too big for an int sets ec. Either way
    // `value` keeps its default.
    if (ec != std::errc() || ptr != end || v < lo || v > hi)
        return Reject(name, *text, fmt::format("a whole number from {} to {}", lo, hi), std::to_string(value));
    value = v;
}

void ReadBool(std::string_view name, bool& value) {
    const auto text = Stored(name);
    if (!text) return;
    if (*text == "1" || *text == "0") value = *text == "1";
    else Reject(name, *text, "0 or 1", value ? "1" : "0");
}

void ReadLanguage(std::string_view name, std::string& value) {
    const auto text = Stored(name);
    if (!text) return;
    // Empty means "the system's"; a code must be one the tables know, or the texts would fall
    // back to English without saying why.
    if (!Engine::Localization::IsRead()) Engine::Localization::Read();
    bool known = text->empty();
    for (const std::string& l : Engine::Localization::Languages()) known = known || l == *text;
    if (!known) return Reject(name, *text, "a language of the game", value.empty() ? "(the system's)" : value);
    value = *text;
}

void ReadQuality(std::string_view name, GraphicsQuality& value) {
    const auto text = Stored(name);
    if (!text) return;
    // The match is exact, so "low" is refused. The bound is the number of names and has to grow
    // with QualityNames.
    for (int i = 0; i < 4; ++i)
        if (*text == QualityNames[i]) {
            value = static_cast<GraphicsQuality>(i);
            return;
        }
    Reject(name, *text, "Low, Medium, High or Custom", std::string(QualityName(value)));
}

// With "{}" fmt writes the shortest text that reads back as the same float, so saving and loading
// does not drift. An int argument would be ambiguous between this overload and the bool one, hence
// std::to_string for frameCap.
std::string Text(float v) { return fmt::format("{}", v); }
std::string Text(bool v) { return v ? "1" : "0"; }

}  // namespace

std::string_view QualityName(GraphicsQuality quality) { return QualityNames[static_cast<int>(quality)]; }

GameSettings GameSettings::Defaults(bool phone) {
    GameSettings s;
    // Other devices keep the member initialisers, which equal the High preset: shadows, bloom and
    // full resolution.
    if (phone) s.ApplyPreset(GraphicsQuality::Low);
    return s;
}

void GameSettings::ApplyPreset(GraphicsQuality preset) {
    quality = preset;
    switch (preset) {
        // What a mid-range phone holds at 60 frames a second: no shadow pass, no bloom chain,
        // and three quarters of the pixels' width and height.
        case GraphicsQuality::Low: shadows = false, bloom = false, resolutionScale = 0.75f; break;
        case GraphicsQuality::Medium: shadows = true, bloom = false, resolutionScale = 0.85f; break;
        case GraphicsQuality::High: shadows = true, bloom = true, resolutionScale = 1.0f; break;
        case GraphicsQuality::Custom: break;
    }
}

void GameSettings::Load(const GameSettings& defaults) {
    *this = defaults;
    ReadFloat("musicVolume", musicVolume, 0.0f, 1.0f);
    ReadFloat("effectsVolume", effectsVolume, 0.0f, 1.0f);
    ReadFloat("mouseSensitivity", look.mouse.sensitivity, 0.1f, 5.0f);
    ReadFloat("stickSensitivity", look.stick.sensitivity, 0.1f, 5.0f);
    ReadFloat("touchSensitivity", look.touch.sensitivity, 0.1f, 5.0f);
    ReadBool("mouseInvert", look.mouse.invertY);
    ReadBool("stickInvert", look.stick.invertY);
    ReadBool("touchInvert", look.touch.invertY);
    ReadLanguage("language", language);
    // Only the name is read here and the preset is not applied: shadows, bloom and resolutionScale
    // come from their own keys, so Low stored together with shadows "1" loads with shadows on.
    ReadQuality("quality", quality);
    ReadBool("shadows", shadows);
    ReadBool("bloom", bloom);
    ReadFloat("resolutionScale", resolutionScale, 0.5f, 1.0f);
    ReadBool("vsync", vsync);
    ReadInt("frameCap", frameCap, 0, 240);
    // The allowed values have a hole that ReadInt's single range cannot express: 15 passes 0 to
    // 240 but is refused here, while 0 and 30 stand. The field already holds the bad number by
    // now, so the default has to come from `defaults`.
    if (frameCap != 0 && frameCap < 30) {
        Reject("frameCap", std::to_string(frameCap), "0 or 30 to 240", std::to_string(defaults.frameCap));
        frameCap = defaults.frameCap;
    }
    ReadBool("showFps", showFps);
    ReadFloat("touchLayoutSize", touchLayoutSize, 0.75f, 1.5f);
    ReadBool("controlsShown", controlsShown);
}

bool GameSettings::Save() const {
    using Engine::Prefs;
    bool ok = true;
    // SetString stands to the left of && so that it runs even after an earlier failure; the other
    // way round, one failed write would skip all the settings after it.
    auto put = [&ok](std::string_view name, const std::string& text) { ok = Prefs::SetString(Key(name), text) && ok; };
    put("musicVolume", Text(musicVolume));
    put("effectsVolume", Text(effectsVolume));
    put("mouseSensitivity", Text(look.mouse.sensitivity));
    put("stickSensitivity", Text(look.stick.sensitivity));
    put("touchSensitivity", Text(look.touch.sensitivity));
    put("mouseInvert", Text(look.mouse.invertY));
    put("stickInvert", Text(look.stick.invertY));
    put("touchInvert", Text(look.touch.invertY));
    put("language", language);
    put("quality", std::string(QualityName(quality)));
    put("shadows", Text(shadows));
    put("bloom", Text(bloom));
    put("resolutionScale", Text(resolutionScale));
    put("vsync", Text(vsync));
    put("frameCap", std::to_string(frameCap));
    put("showFps", Text(showFps));
    put("touchLayoutSize", Text(touchLayoutSize));
    put("controlsShown", Text(controlsShown));
    return ok;
}

void GameSettings::Apply(Engine::World& world, bool keepLanguage) const {
    if (auto* audio = world.Get<Engine::AudioSystem>()) {
        audio->Mixer().SetGroupVolume(Engine::AudioGroup::Music, musicVolume);
        audio->Mixer().SetGroupVolume(Engine::AudioGroup::Effects, effectsVolume);
    }
    if (auto* render = world.Get<Engine::RenderSystem>()) {
        render->shadowsEnabled = shadows;
        render->bloomEnabled = bloom;
        render->resolutionScale = resolutionScale;
        // A renderer may have no window. SetVSync is called only on a real change, since Apply
        // runs again for settings that have nothing to do with it.
        if (Engine::Window* window = render->GetWindow())
            if (window->Vsync() != vsync) window->SetVSync(vsync);
    }
    LookSettings::Of(world) = look;
    // An empty language changes nothing here: whichever one is current stays.
    if (!keepLanguage && !language.empty()) Engine::Localization::SetCurrentLanguage(language);
}

// Callers get a reference to the World's own copy, so a changed showFps reaches FrameCounter at
// its next update without a call to Apply.
GameSettings& GameSettings::Of(Engine::World& world) { return world.Local<GameSettings>(); }
