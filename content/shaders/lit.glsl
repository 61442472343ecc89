// Lit surfaces; DISSOLVE (noise cut-out with a glowing edge), FORM (a hologram that
// materialises from the bottom up) and TRANSPARENT are switches of this one program.
#include "common.glsl"

uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform vec4 u_MainTex_ST;
uniform float u_Smoothness;
uniform float u_Metallic;
uniform vec4 u_EmissionColor;
uniform float u_RimStrength;
#if defined(DISSOLVE) || defined(FORM)
uniform sampler2D u_NoiseTex;
uniform vec4 u_NoiseTex_ST;
#endif
#ifdef DISSOLVE
uniform float u_Dissolve;
uniform vec4 u_EdgeColor;
uniform float u_EdgeWidth;
#endif
#ifdef FORM
uniform float u_Form;
uniform vec4 u_FormColor;
uniform vec2 u_BoundsY;
#endif

#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in mat4 a_Model;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out float v_ObjY;
void main() {
    vec4 wp = a_Model * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Normal = normalize(mat3(a_Model) * a_Normal);
    v_UV = a_UV;
    v_ObjY = a_Position.y;
    gl_Position = u_ViewProj * wp;
}
#endif

#ifdef FRAGMENT
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in float v_ObjY;
layout(location = 0) out vec4 o_Color;
void main() {
    vec4 tex = texture(u_MainTex, v_UV * u_MainTex_ST.xy + u_MainTex_ST.zw);
    vec4 albedo = tex * u_Color;
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec3 emission = u_EmissionColor.rgb;
#ifdef DISSOLVE
    float noise = texture(u_NoiseTex, v_UV * u_NoiseTex_ST.xy + u_NoiseTex_ST.zw).r;
    // Scaled so 0 keeps every fragment and 1 removes every one.
    float cut = u_Dissolve * (1.0 + u_EdgeWidth) - u_EdgeWidth * 0.5;
    if (u_Dissolve >= 0.999 || noise < cut) discard;
    float edge = 1.0 - smoothstep(0.0, u_EdgeWidth, noise - cut);
    emission += u_EdgeColor.rgb * edge * step(0.001, u_Dissolve);
#endif
    vec3 color = Shade(albedo.rgb, n, v_WorldPos, u_Smoothness, u_Metallic) + emission;
    if (u_RimStrength > 0.0) {
        vec3 v = normalize(u_CameraPos - v_WorldPos);
        color += albedo.rgb * pow(1.0 - max(dot(n, v), 0.0), 3.0) * u_RimStrength;
    }
    float alpha = 1.0;
#ifdef TRANSPARENT
    alpha = albedo.a;
#endif
#ifdef FORM
    float h = mix(u_BoundsY.x - 0.02, u_BoundsY.y + 0.02, clamp(u_Form, 0.0, 1.0));
    float wob = (texture(u_NoiseTex, v_UV * 3.0 + vec2(0.0, u_Time * 0.2)).r - 0.5) * 0.08;
    float solid = step(v_ObjY + wob, h);
    vec3 vdir = normalize(u_CameraPos - v_WorldPos);
    float fres = pow(1.0 - max(dot(n, vdir), 0.0), 2.0);
    float scan = 0.6 + 0.4 * sin(v_WorldPos.y * 80.0 - u_Time * 6.0);
    vec3 holo = u_FormColor.rgb * (0.25 + fres * 1.5) * scan;
    float band = 1.0 - smoothstep(0.0, 0.05, abs(v_ObjY + wob - h));
    color = mix(holo, color, solid) + u_FormColor.rgb * band * 2.0 * step(0.001, u_Form) * (1.0 - step(0.999, u_Form));
    alpha = mix(0.25 + fres * 0.6, 1.0, solid);
#endif
    o_Color = vec4(ApplyFog(color, v_WorldPos), alpha);
}
#endif
