// Screen passes: BLOOM_PREFILTER, BLOOM_DOWN, BLOOM_UP, COMPOSITE and FXAA.
uniform sampler2D u_Source;
uniform sampler2D u_Bloom;
uniform vec2 u_Texel;          // 1 / source size
uniform vec4 u_Threshold;      // threshold, knee, 2 knee, 0.25 / knee
uniform float u_Scatter;
uniform vec4 u_Grade;          // exposure, contrast, saturation, vignette
uniform vec4 u_Effects;        // bloom intensity, chromatic aberration, tonemap (1/0), bloom on (1/0)

#ifdef VERTEX
out vec2 v_UV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_UV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 o_Color;

vec3 Box4(sampler2D s, vec2 uv, vec2 t) {
    vec3 c = texture(s, uv + t * vec2(-1.0, -1.0)).rgb;
    c += texture(s, uv + t * vec2(1.0, -1.0)).rgb;
    c += texture(s, uv + t * vec2(-1.0, 1.0)).rgb;
    c += texture(s, uv + t * vec2(1.0, 1.0)).rgb;
    return c * 0.25;
}

vec3 ACES(vec3 x) {
    x *= 0.6;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
#if defined(BLOOM_PREFILTER)
    vec3 c = Box4(u_Source, v_UV, u_Texel);
    c = min(c, vec3(64.0));  // a single hot pixel must not flood the screen
    float br = max(c.r, max(c.g, c.b));
    float soft = clamp(br - u_Threshold.x + u_Threshold.y, 0.0, u_Threshold.z);
    soft = soft * soft * u_Threshold.w;
    float contrib = max(soft, br - u_Threshold.x) / max(br, 1e-4);
    o_Color = vec4(c * contrib, 1.0);
#elif defined(BLOOM_DOWN)
    o_Color = vec4(Box4(u_Source, v_UV, u_Texel), 1.0);
#elif defined(BLOOM_UP)
    // Tent filter over the smaller level, blended onto the larger one by the caller.
    vec3 c = texture(u_Source, v_UV).rgb * 4.0;
    c += texture(u_Source, v_UV + u_Texel * vec2(-1.0, 0.0)).rgb * 2.0;
    c += texture(u_Source, v_UV + u_Texel * vec2(1.0, 0.0)).rgb * 2.0;
    c += texture(u_Source, v_UV + u_Texel * vec2(0.0, -1.0)).rgb * 2.0;
    c += texture(u_Source, v_UV + u_Texel * vec2(0.0, 1.0)).rgb * 2.0;
    c += texture(u_Source, v_UV + u_Texel * vec2(-1.0, -1.0)).rgb;
    c += texture(u_Source, v_UV + u_Texel * vec2(1.0, -1.0)).rgb;
    c += texture(u_Source, v_UV + u_Texel * vec2(-1.0, 1.0)).rgb;
    c += texture(u_Source, v_UV + u_Texel * vec2(1.0, 1.0)).rgb;
    o_Color = vec4(c / 16.0, 1.0);
#elif defined(COMPOSITE)
    vec4 scene = texture(u_Source, v_UV);
    vec3 c = scene.rgb;
    if (u_Effects.y > 0.0) {
        vec2 dir = (v_UV - 0.5) * u_Effects.y * 0.01;
        c.r = texture(u_Source, v_UV + dir).r;
        c.b = texture(u_Source, v_UV - dir).b;
    }
    if (u_Effects.w > 0.5) c += texture(u_Bloom, v_UV).rgb * u_Effects.x;
    c *= u_Grade.x;
    if (u_Effects.z > 0.5) c = ACES(c);
    else c = clamp(c, 0.0, 1.0);
    c = pow(c, vec3(1.0 / 2.2));
    c = (c - 0.5) * u_Grade.y + 0.5;
    float l = Luma(c);
    c = mix(vec3(l), c, u_Grade.z);
    vec2 q = v_UV - 0.5;
    c *= 1.0 - u_Grade.w * smoothstep(0.25, 0.95, dot(q, q) * 2.2);
    // Coverage comes from the scene alone: glow spilling past an icon's silhouette must not
    // make its transparent corners opaque.
    o_Color = vec4(clamp(c, 0.0, 1.0), scene.a);
#elif defined(FXAA)
    // A compact FXAA: blend along the local edge direction where luma contrast is high.
    vec4 centre = texture(u_Source, v_UV);
    float lM = Luma(centre.rgb);
    float lNW = Luma(texture(u_Source, v_UV + u_Texel * vec2(-1.0, -1.0)).rgb);
    float lNE = Luma(texture(u_Source, v_UV + u_Texel * vec2(1.0, -1.0)).rgb);
    float lSW = Luma(texture(u_Source, v_UV + u_Texel * vec2(-1.0, 1.0)).rgb);
    float lSE = Luma(texture(u_Source, v_UV + u_Texel * vec2(1.0, 1.0)).rgb);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        o_Color = centre;
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * u_Texel;
    vec3 a = 0.5 * (texture(u_Source, v_UV + dir * (1.0 / 3.0 - 0.5)).rgb + texture(u_Source, v_UV + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_Source, v_UV - dir * 0.5).rgb + texture(u_Source, v_UV + dir * 0.5).rgb);
    float lB = Luma(b);
    o_Color = vec4((lB < lMin || lB > lMax) ? a : b, centre.a);
#else
    o_Color = texture(u_Source, v_UV);
#endif
}
#endif
