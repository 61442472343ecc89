// The see-through placement preview: a tinted glass body with a bright rim and a faint
// world-aligned grid, so the player reads both the shape and where it will sit.
#include "common.glsl"
uniform vec4 u_Color;
uniform vec4 u_RimColor;
uniform float u_RimPower;

#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 4) in mat4 a_Model;
out vec3 v_WorldPos;
out vec3 v_Normal;
void main() {
    vec4 wp = a_Model * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Normal = normalize(mat3(a_Model) * a_Normal);
    gl_Position = u_ViewProj * wp;
}
#endif

#ifdef FRAGMENT
in vec3 v_WorldPos;
in vec3 v_Normal;
layout(location = 0) out vec4 o_Color;
void main() {
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPos - v_WorldPos);
    float rim = pow(1.0 - abs(dot(n, v)), u_RimPower);
    vec3 g = abs(fract(v_WorldPos * 2.0) - 0.5);
    float grid = 1.0 - smoothstep(0.0, 0.04, min(min(g.x, g.y), g.z));
    float pulse = 0.85 + 0.15 * sin(u_Time * 4.0);
    vec3 color = u_Color.rgb * (0.6 + 0.4 * max(dot(n, -u_SunDir), 0.0)) + u_RimColor.rgb * rim * 1.5 + u_RimColor.rgb * grid * 0.3;
    float alpha = clamp(u_Color.a + rim * 0.6 + grid * 0.15, 0.0, 1.0) * pulse;
    o_Color = vec4(color, alpha);
}
#endif
