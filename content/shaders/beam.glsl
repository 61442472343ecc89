// Lasers, the tool-gun beam and light rays: a scrolling main texture modulated by scrolling
// noise, both with their own scale (set from the beam's length every frame), added in HDR
// so the core blooms.
#include "common.glsl"
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform vec4 u_MainTex_ST;
uniform sampler2D u_Noise;
uniform vec4 u_Noise_ST;
uniform vec4 u_Scroll;
uniform float u_NoiseStrength;

#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 o_Color;
void main() {
    vec4 mainTex = texture(u_MainTex, v_UV * u_MainTex_ST.xy + u_MainTex_ST.zw + u_Scroll.xy * u_Time);
    float noise = texture(u_Noise, v_UV * u_Noise_ST.xy + u_Noise_ST.zw + u_Scroll.zw * u_Time).r;
    float n = mix(1.0, noise * 1.8, u_NoiseStrength);
    vec3 c = u_Color.rgb * mainTex.rgb * mainTex.a * n * v_Color.rgb * v_Color.a * u_Color.a;
    o_Color = vec4(c, 0.0);
}
#endif
