uniform mat4 u_ViewProj;
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 a_Model;
void main() { gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0)); }
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
#endif
