// Screen-space UI over the finished (tone-mapped) frame. Colours are linear and encoded to
// sRGB here; TEXT draws signed-distance glyphs with a crisp, scale-independent edge.
uniform vec2 u_ScreenSize;
uniform mat4 u_ViewProj;
uniform float u_WorldSpace;
uniform sampler2D u_MainTex;
uniform float u_IsText;
uniform float u_HasTexture;
uniform float u_Encode;

#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    if (u_WorldSpace > 0.5) gl_Position = u_ViewProj * vec4(a_Position, 1.0);
    else gl_Position = vec4(a_Position.xy / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 o_Color;
void main() {
    vec4 c = v_Color;
    if (u_IsText > 0.5) {
        float d = texture(u_MainTex, v_UV).r;
        float w = max(fwidth(d) * 0.75, 0.02);
        c.a *= smoothstep(0.5 - w, 0.5 + w, d);
    } else if (u_HasTexture > 0.5) {
        c *= texture(u_MainTex, v_UV);
    }
    vec3 rgb = u_Encode > 0.5 ? pow(max(c.rgb, vec3(0.0)), vec3(1.0 / 2.2)) : c.rgb;
    o_Color = vec4(rgb, c.a);
}
#endif
