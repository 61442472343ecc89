/*
 * A four-float colour value with named constants, blending and per-component arithmetic. The
 * operators do not clamp, so results can leave [0, 1], and they treat alpha like the other
 * components.
 */
#pragma once
#include <glm/glm.hpp>

namespace Engine {

// Linear RGBA, components usually in [0, 1] (HDR colours may exceed 1).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    glm::vec4 Vec4() const { return {r, g, b, a}; }
    glm::vec3 Rgb() const { return {r, g, b}; }
    // Compares the floats exactly, so colours that went through arithmetic may differ by rounding.
    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }

    // Clamps t to [0, 1], so the result never overshoots either end: black to white at 0.25 gives
    // 0.25 grey with alpha 1, and t = 3 gives white.
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

// Alpha is scaled too; restore it afterwards if only the brightness should change.
inline Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
inline Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
inline Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }

}  // namespace Engine
