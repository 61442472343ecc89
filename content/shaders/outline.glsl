// The silhouette pass of outlines: the target grown along its normals, drawn where the
// target itself did not mark the stencil.
uniform mat4 u_ViewProj;
uniform vec4 u_OutlineColor;
uniform float u_OutlineWidth;
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 4) in mat4 a_Model;
void main() {
    vec4 wp = a_Model * vec4(a_Position, 1.0);
    vec3 n = normalize(mat3(a_Model) * a_Normal);
    gl_Position = u_ViewProj * vec4(wp.xyz + n * u_OutlineWidth, 1.0);
}
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 o_Color;
void main() { o_Color = vec4(u_OutlineColor.rgb * 1.5, 1.0); }
#endif
