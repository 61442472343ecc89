// Sky gradient with a sun disc and a soft glow around it, drawn behind everything.
uniform mat4 u_InvViewProj;
uniform vec3 u_SkyZenith;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyGround;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform float u_SunSize;
uniform float u_SunIntensity;

#ifdef VERTEX
out vec2 v_NDC;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_NDC = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_NDC;
layout(location = 0) out vec4 o_Color;
void main() {
    vec4 a = u_InvViewProj * vec4(v_NDC, -1.0, 1.0);
    vec4 b = u_InvViewProj * vec4(v_NDC, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = dir.y;
    vec3 sky = mix(u_SkyHorizon, u_SkyZenith, pow(clamp(up, 0.0, 1.0), 0.55));
    vec3 ground = mix(u_SkyHorizon * 0.85, u_SkyGround, clamp(-up * 4.0, 0.0, 1.0));
    vec3 color = up >= 0.0 ? sky : ground;
    float sd = dot(dir, -u_SunDir);
    float disc = smoothstep(u_SunSize, u_SunSize + 0.0004, sd);
    float glow = pow(max(sd, 0.0), 64.0) * 0.6 + pow(max(sd, 0.0), 8.0) * 0.12;
    color += u_SunColor * (disc * u_SunIntensity + glow) * step(0.0, up + 0.02);
    o_Color = vec4(color, 1.0);
}
#endif
