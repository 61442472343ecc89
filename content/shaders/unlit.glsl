#include "common.glsl"
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform vec4 u_MainTex_ST;

#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_WorldPos;
void main() {
    vec4 wp = a_Model * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_ViewProj * wp;
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_WorldPos;
layout(location = 0) out vec4 o_Color;
void main() {
    vec4 c = texture(u_MainTex, v_UV * u_MainTex_ST.xy + u_MainTex_ST.zw) * u_Color * v_Color;
#ifndef TRANSPARENT
    c.a = 1.0;
#endif
    o_Color = vec4(ApplyFog(c.rgb, v_WorldPos), c.a);
}
#endif
