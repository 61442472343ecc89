/*
 * Holds the table of built-in shaders and looks entries up by name. Build fills the table on the
 * first call to All, and Find and Default read that same static list, so what they hand out stays
 * valid until the program's statics are destroyed. Small helpers make the property entries, and
 * the lit shaders start from one common property list and add their own to it.
 */
#include "engine/render/ShaderInfo.h"

namespace Engine {

namespace {

// A float default sits in the first component of the vec4, so 0.35 is stored as (0.35, 0, 0, 0).
// One struct can then serve floats, colours and vectors alike.
ShaderPropertyInfo F(const char* n, float v) { return {n, PropertyType::Float, {v, 0, 0, 0}, {}}; }
ShaderPropertyInfo C(const char* n, glm::vec4 v) { return {n, PropertyType::Color, v, {}}; }
ShaderPropertyInfo V(const char* n, glm::vec4 v) { return {n, PropertyType::Vector, v, {}}; }
ShaderPropertyInfo T(const char* n, const char* tex) { return {n, PropertyType::Texture, {}, tex}; }

std::vector<ShaderPropertyInfo> LitProps() {
    return {C("_Color", {1, 1, 1, 1}),         T("_MainTex", "white"), F("_Smoothness", 0.35f), F("_Metallic", 0.0f),
            C("_EmissionColor", {0, 0, 0, 1}), F("_RimStrength", 0.0f)};
}

std::vector<ShaderInfo> Build() {
    std::vector<ShaderInfo> all;
    auto add = [&](ShaderInfo s) { all.push_back(std::move(s)); };

    // The fields are positional: after the cull mode come zWrite, castShadows and lit, and
    // swapping two of them would still compile. This entry must stay first, because Default
    // returns the front of the list.
    add({"Standard",
         "lit.glsl",
         {},
         RenderQueue::Geometry,
         BlendMode::Opaque,
         CullMode::Back,
         true,
         true,
         true,
         LitProps()});
    {
        // Copies the entry added last, so this block has to follow Standard directly. An entry
        // placed between them would become Lit instead.
        ShaderInfo s = all.back();
        s.name = "Lit";
        add(s);
    }
    {
        // Shares its source file with Standard and differs by the TRANSPARENT switch. With depth
        // writing off, a blended surface does not hide what is drawn behind it later.
        ShaderInfo s{"Transparent",
                     "lit.glsl",
                     {"TRANSPARENT"},
                     RenderQueue::Transparent,
                     BlendMode::Alpha,
                     CullMode::Back,
                     false,
                     false,
                     true,
                     LitProps()};
        add(s);
    }
    {
        // LitProps returns a fresh list, so these additions do not reach the other lit shaders.
        // The blend mode stays opaque, so Transparent() is false here, and with culling off the
        // back faces are drawn too.
        auto p = LitProps();
        p.push_back(F("_Dissolve", 0.0f));
        p.push_back(T("_NoiseTex", "noise"));
        p.push_back(C("_EdgeColor", {2.5f, 1.1f, 0.3f, 1}));
        p.push_back(F("_EdgeWidth", 0.06f));
        add({"Dissolve",
             "lit.glsl",
             {"DISSOLVE"},
             RenderQueue::AlphaTest,
             BlendMode::Opaque,
             CullMode::Off,
             true,
             true,
             true,
             p});
    }
    {
        // The one blended entry that writes depth, so its nearer faces can hide farther ones of
        // the same body.
        auto p = LitProps();
        p.push_back(F("_Form", 0.0f));
        p.push_back(C("_FormColor", {0.3f, 1.4f, 2.2f, 1}));
        p.push_back(T("_NoiseTex", "noise"));
        add({"Form",
             "lit.glsl",
             {"FORM"},
             RenderQueue::Transparent,
             BlendMode::Alpha,
             CullMode::Back,
             true,
             false,
             true,
             p});
    }
    add({"Unlit",
         "unlit.glsl",
         {},
         RenderQueue::Geometry,
         BlendMode::Opaque,
         CullMode::Back,
         true,
         true,
         false,
         {C("_Color", {1, 1, 1, 1}), T("_MainTex", "white")}});
    add({"UnlitTransparent",
         "unlit.glsl",
         {"TRANSPARENT"},
         RenderQueue::Transparent,
         BlendMode::Alpha,
         CullMode::Off,
         false,
         false,
         false,
         {C("_Color", {1, 1, 1, 1}), T("_MainTex", "white")}});
    add({"Preview",
         "preview.glsl",
         {},
         RenderQueue::Transparent,
         BlendMode::Alpha,
         CullMode::Back,
         false,
         false,
         false,
         {C("_Color", {0.35f, 0.85f, 1.0f, 0.35f}), C("_RimColor", {0.6f, 1.0f, 1.0f, 1.0f}), F("_RimPower", 2.5f),
          T("_MainTex", "white")}});
    // Additive blending can only brighten what is behind it, and colour components above 1, such
    // as the 4.0 here, need an HDR target to survive unclamped.
    add({"Beam",
         "beam.glsl",
         {},
         RenderQueue::Transparent,
         BlendMode::Additive,
         CullMode::Off,
         false,
         false,
         false,
         {C("_Color", {1.0f, 2.0f, 4.0f, 1}), T("_MainTex", "beam"), T("_Noise", "noise"),
          V("_Scroll", {-3.0f, 0, -1.3f, 0}), F("_NoiseStrength", 0.6f)}});
    add({"Particle",
         "particle.glsl",
         {},
         RenderQueue::Transparent,
         BlendMode::Alpha,
         CullMode::Off,
         false,
         false,
         false,
         {C("_Color", {1, 1, 1, 1}), T("_MainTex", "softcircle")}});
    add({"ParticleAdditive",
         "particle.glsl",
         {"ADDITIVE"},
         RenderQueue::Transparent,
         BlendMode::Additive,
         CullMode::Off,
         false,
         false,
         false,
         {C("_Color", {1, 1, 1, 1}), T("_MainTex", "softcircle")}});
    // Blended and lit, in a queue of its own: 2500 lies between AlphaTest at 2450 and Transparent
    // at 3000.
    add({"Decal",
         "decal.glsl",
         {},
         RenderQueue::Decal,
         BlendMode::Alpha,
         CullMode::Back,
         false,
         false,
         true,
         {C("_Color", {0.1f, 0.1f, 0.1f, 0.85f}), T("_MainTex", "softcircle")}});
    return all;
}

}  // namespace

// Exact, case-sensitive search that gives null for an undeclared property. The pointer leads into
// this object's own vector, so it must not outlive the object or a change to that vector.
const ShaderPropertyInfo* ShaderInfo::FindProperty(std::string_view property) const {
    for (const ShaderPropertyInfo& p : properties)
        if (p.name == property) return &p;
    return nullptr;
}

const std::vector<ShaderInfo>& ShaderInfo::All() {
    // A local static is initialised once, even when several threads arrive together. Being const,
    // the vector never reallocates, so element addresses hold.
    static const std::vector<ShaderInfo> All = Build();
    return All;
}

// An unknown name gives null, so callers must check or fall back to Default themselves.
const ShaderInfo* ShaderInfo::Find(std::string_view name) {
    for (const ShaderInfo& s : All())
        if (s.name == name) return &s;
    return nullptr;
}

const ShaderInfo& ShaderInfo::Default() { return All().front(); }

}  // namespace Engine
