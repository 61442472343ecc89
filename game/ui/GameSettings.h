#pragma once
// The player's settings: volumes, look response, language, graphics quality, frame pacing, the
// frame counter and the size of the phone controls. They live in the preferences store under
// keys of our own ("settings." and a name), each stored as text and checked when read: a value
// that is damaged, of another kind or out of range falls back to its default with one warning
// naming the key, and the others load as stored. One per World; the app loads them before the
// level and the settings screen saves and applies them on every change.
#include <string>
#include <string_view>

#include "game/input/LookSettings.h"

namespace Engine {
class World;
}

enum class GraphicsQuality { Low, Medium, High, Custom };

struct GameSettings {
    static constexpr std::string_view Prefix = "settings.";

    float musicVolume = 0.7f;  // 0..1
    float effectsVolume = 1.0f;
    LookSettings look;
    // A language code of the locale tables; empty: --lang, or else the system's.
    std::string language;
    GraphicsQuality quality = GraphicsQuality::High;
    bool shadows = true;
    bool bloom = true;
    float resolutionScale = 1.0f;  // 0.5..1
    bool vsync = true;
    int frameCap = 0;  // frames per second without vsync; 0: none
    bool showFps = false;
    float touchLayoutSize = 1.0f;  // 0.75..1.5 times the phone controls' size
    // The controls overlay of the first start has been shown.
    bool controlsShown = false;

    // The defaults for the device: a phone starts at the low preset.
    static GameSettings Defaults(bool phone);
    // Shadows, bloom and resolution scale of a preset (Custom leaves them).
    void ApplyPreset(GraphicsQuality preset);

    // Reads every setting, starting from `defaults`; bad values keep their default.
    void Load(const GameSettings& defaults);
    // Writes every setting; false when any write failed (the store has logged it).
    bool Save() const;
    // Puts the settings to work in `world`: the mixer's groups, the renderer's quality, the
    // look response, the language (unless `keepLanguage`).
    void Apply(Engine::World& world, bool keepLanguage = false) const;

    static GameSettings& Of(Engine::World& world);
};

// The names the settings are stored and shown under.
std::string_view QualityName(GraphicsQuality quality);
