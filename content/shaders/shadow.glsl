// Depth of shadow casters. DISSOLVE cuts the same holes the lit pass cuts, so a body that
// dissolves loses its shadow with it.
uniform mat4 u_ViewProj;
#ifdef DISSOLVE
uniform sampler2D u_NoiseTex;
uniform vec4 u_NoiseTex_ST;
uniform float u_Dissolve;
uniform float u_EdgeWidth;
#endif
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in mat4 a_Model;
out vec2 v_UV;
void main() {
    v_UV = a_UV;
    gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 o_Color;
void main() {
#ifdef DISSOLVE
    float noise = texture(u_NoiseTex, v_UV * u_NoiseTex_ST.xy + u_NoiseTex_ST.zw).r;
    float cut = u_Dissolve * (1.0 + u_EdgeWidth) - u_EdgeWidth * 0.5;
    if (u_Dissolve >= 0.999 || noise < cut) discard;
#endif
    o_Color = vec4(1.0);
}
#endif
