/*
 * Draws a sprite or a plain coloured rectangle as one quad, a nine-part sliced frame, or a partly
 * filled shape. Populate takes the area from DrawRect, then tries sliced, unfilled or full,
 * horizontal, vertical and finally radial, returning at the first that applies. HitLocal repeats
 * the same rectangle and straight-fill arithmetic, so a change to one must be made in the other.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

SANDBOX_DESCRIBE(Image) {
    t.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in content files
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!rt || !sprite) return;
    rt->SetSizeWithCurrentAnchors(0, sprite->rect.z);
    rt->SetSizeWithCurrentAnchors(1, sprite->rect.w);
}

glm::vec4 Image::DrawRect() const {
    const RectTransform* rt = GetRectTransform();
    glm::vec4 r = rt ? rt->Rect() : glm::vec4(0.0f);
    // The size checks keep zero out of both aspect divisions; without a usable sprite the full
    // rectangle is drawn.
    if (preserveAspect && sprite && sprite->rect.z > 0 && sprite->rect.w > 0 && r.z > 0 && r.w > 0) {
        const float spriteAspect = sprite->rect.z / sprite->rect.w;
        const float rectAspect = r.z / r.w;
        // A 200x100 sprite in a 100x100 rectangle has aspect 2 against 1, so its height becomes 50
        // and y moves up by 25 to centre it.
        if (spriteAspect > rectAspect) {
            float h = r.z / spriteAspect;
            r.y += (r.w - h) * 0.5f;
            r.w = h;
        } else {
            float w = r.w * spriteAspect;
            r.x += (r.z - w) * 0.5f;
            r.z = w;
        }
    }
    return r;
}

void Image::AddRect(UIDrawList& list, const glm::vec4& r, const glm::vec4& uv, const glm::vec4& col,
                    const GraphicContext& c) const {
    // Collapsed cells of a sliced image end here, so callers need not test for them.
    if (r.z <= 0.0f || r.w <= 0.0f) return;
    glm::vec3 corners[4];
    QuadCorners(r, corners);
    list.AddQuad(corners, uv, col, sprite ? sprite->texture.get() : nullptr, UIBatchKind::Image, c.clip);
}

void Image::Populate(UIDrawList& list, const GraphicContext& c) {
    const Color tinted = color * tint;
    const glm::vec4 col(tinted.r, tinted.g, tinted.b, tinted.a * c.alpha);
    // Fully transparent images add no geometry, but this has no effect on HitLocal.
    if (col.a <= 0.0f) return;
    const glm::vec4 r = DrawRect();
    const glm::vec4 uv = sprite ? sprite->Uv() : glm::vec4(0, 0, 1, 1);

    if (type == ImageType::Sliced && sprite && sprite->border != glm::vec4(0.0f)) {
        const glm::vec4 b = sprite->border;  // left, bottom, right, top in pixels
        // Borders shrink when they do not fit: 30 + 30 pixels in a width of 40 give a factor of
        // 2/3, so each side takes 20 and the middle column has no width. The lower bound avoids
        // dividing by zero when an axis has no border.
        const float sx = std::min(1.0f, r.z / std::max(1e-3f, b.x + b.z)),
                    sy = std::min(1.0f, r.w / std::max(1e-3f, b.y + b.w));
        const float xs[4] = {r.x, r.x + b.x * sx, r.x + r.z - b.z * sx, r.x + r.z};
        const float ys[4] = {r.y, r.y + b.y * sy, r.y + r.w - b.w * sy, r.y + r.w};
        const float tw = static_cast<float>(sprite->texture ? sprite->texture->Width() : 1);
        const float th = static_cast<float>(sprite->texture ? sprite->texture->Height() : 1);
        // Texture cuts use the unshrunk border, so a narrow frame squeezes its corners instead of
        // cropping them.
        const float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
        const float vs[4] = {uv.y, uv.y + b.y / th, uv.w - b.w / th, uv.w};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                AddRect(list, {xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]},
                        {us[x], vs[y], us[x + 1], vs[y + 1]}, col, c);
        return;
    }
    const float f = DisplayedFill();
    // A sliced image without a border also ends here, as one stretched quad.
    if (type != ImageType::Filled || f >= 1.0f) {
        AddRect(list, r, uv, col, c);
        return;
    }
    if (f <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal) {
        glm::vec4 fr = r, fuv = uv;
        fr.z = r.z * f;
        // The texture range is cut along with the quad, so the picture is revealed rather than
        // squeezed. At a fill of 0.25 and width 100, a right origin draws the last 25 units with
        // the last quarter of the range.
        if (fillOrigin == FillOrigin::Right) {
            fr.x = r.x + r.z - fr.z;
            fuv.x = uv.z - (uv.z - uv.x) * f;
        } else {
            fuv.z = uv.x + (uv.z - uv.x) * f;
        }
        AddRect(list, fr, fuv, col, c);
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        glm::vec4 fr = r, fuv = uv;
        fr.w = r.w * f;
        if (fillOrigin == FillOrigin::Top) {
            fr.y = r.y + r.w - fr.w;
            fuv.y = uv.w - (uv.w - uv.y) * f;
        } else {
            fuv.w = uv.y + (uv.w - uv.y) * f;
        }
        AddRect(list, fr, fuv, col, c);
        return;
    }
    // Radial: a fan from the centre over the swept part of the rectangle's outline.
    constexpr float Pi = 3.14159265358979f;
    const glm::vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    const glm::vec2 half(r.z * 0.5f, r.w * 0.5f);
    // Indexed by fillOrigin: bottom, right, top, left, with y pointing up.
    const float startAngles[4] = {-Pi * 0.5f, 0.0f, Pi * 0.5f, Pi};
    const float start = startAngles[std::clamp(fillOrigin, 0, 3)];
    const float sweep = f * 2.0f * Pi;
    const float dirSign = fillClockwise ? -1.0f : 1.0f;
    // Room for the start, up to four corners and the end of the sweep.
    float offsets[6];
    int n = 0;
    offsets[n++] = 0.0f;
    for (glm::vec2 corner : {glm::vec2(half.x, half.y), glm::vec2(-half.x, half.y), glm::vec2(-half.x, -half.y),
                             glm::vec2(half.x, -half.y)}) {
        float a = std::atan2(corner.y, corner.x);
        // Angular distance from the start in the fill direction. Adding two full turns keeps
        // fmod's input positive. For a square filled clockwise from the top, the top right corner
        // lies at pi/4; a fill of 0.25 sweeps pi/2 and so includes it.
        float s = std::fmod((a - start) * dirSign + 4.0f * Pi, 2.0f * Pi);
        if (s > 0.0f && s < sweep) offsets[n++] = s;
    }
    offsets[n++] = sweep;
    // Corners were gathered in a fixed order, not from the start angle, and the outline must
    // follow the sweep. The first and last entries are already in place.
    for (int i = 2; i < n - 1; ++i)  // at most four corners: insertion sort
        for (int k = i; k > 1 && offsets[k] < offsets[k - 1]; --k) std::swap(offsets[k], offsets[k - 1]);
    glm::vec3 pts[7];
    glm::vec2 uvs[7];
    const glm::mat4& m = GetTransform()->LocalToWorldMatrix();
    auto put = [&](int i, const glm::vec2& p) {
        pts[i] = glm::vec3(m * glm::vec4(p, 0.0f, 1.0f));
        glm::vec2 t = (p - glm::vec2(r.x, r.y)) / glm::max(glm::vec2(r.z, r.w), glm::vec2(1e-6f));
        uvs[i] = {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y};
    };
    put(0, centre);
    for (int i = 0; i < n; ++i) {
        float a = start + dirSign * offsets[i];
        glm::vec2 d(std::cos(a), std::sin(a));
        // Distance along the ray to the vertical and horizontal edges; the nearer one is the
        // outline. The huge value rules out an edge the ray runs parallel to.
        float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        put(i + 1, centre + d * std::min(tx, ty));
    }
    list.AddPolygon(pts, uvs, n + 1, col, sprite ? sprite->texture.get() : nullptr, c.clip);
}

bool Image::HitLocal(const glm::vec2& l) const {
    // Margins left by preserveAspect do not take hits. A radial fill is tested over its whole
    // drawn rectangle, whatever the amount.
    glm::vec4 r = DrawRect();
    if (type == ImageType::Filled && fillMethod != FillMethod::Radial360) {
        const float f = DisplayedFill();
        if (fillMethod == FillMethod::Horizontal) {
            // The origin must move before the width is scaled, since the shift needs the full
            // width: 100 wide at 0.25 starts 75 further right.
            if (fillOrigin == FillOrigin::Right) r.x += r.z * (1.0f - f);
            r.z *= f;
        } else {
            if (fillOrigin == FillOrigin::Top) r.y += r.w * (1.0f - f);
            r.w *= f;
        }
    }
    return l.x >= r.x && l.x <= r.x + r.z && l.y >= r.y && l.y <= r.y + r.w;
}

}  // namespace Engine
