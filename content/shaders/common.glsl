// Shared declarations for scene shaders. Colours are linear; the scene target is HDR.
uniform mat4 u_ViewProj;
uniform mat4 u_View;
uniform vec3 u_CameraPos;
uniform float u_Time;

uniform vec3 u_SunDir;      // direction the light travels
uniform vec3 u_SunColor;
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientEquator;
uniform vec3 u_AmbientGround;
uniform vec4 u_Fog;         // rgb colour, a density (0 = off)
uniform float u_FogStart;

uniform mat4 u_ShadowMatrix;
uniform highp sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;  // strength (0 = no shadows), bias, texel size, soft (1/0)
uniform float u_ReceiveShadows;

uniform vec4 u_PointPos[4];    // xyz, range
uniform vec4 u_PointColor[4];
uniform int u_PointCount;

vec3 Ambient(vec3 n) {
    float up = n.y;
    vec3 sky = mix(u_AmbientEquator, u_AmbientSky, clamp(up, 0.0, 1.0));
    return mix(sky, u_AmbientGround, clamp(-up, 0.0, 1.0));
}

vec3 ApplyFog(vec3 color, vec3 worldPos) {
    if (u_Fog.a <= 0.0) return color;
    float d = max(length(worldPos - u_CameraPos) - u_FogStart, 0.0);
    float f = 1.0 - exp(-d * u_Fog.a);
    return mix(color, u_Fog.rgb, clamp(f, 0.0, 1.0));
}

float ShadowFactor(vec3 worldPos, vec3 n) {
    if (u_ShadowParams.x <= 0.0 || u_ReceiveShadows < 0.5) return 1.0;
    // Normal offset keeps acne off surfaces that face away from the sun.
    float slope = 1.0 - clamp(dot(n, -u_SunDir), 0.0, 1.0);
    vec3 p = worldPos + n * (0.02 + 0.06 * slope) * u_ShadowParams.y * 20.0;
    vec4 sc = u_ShadowMatrix * vec4(p, 1.0);
    vec3 c = sc.xyz / sc.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.0025 * slope;
    float z = c.z - bias;
    float t = u_ShadowParams.z;
    float lit = 0.0;
    if (u_ShadowParams.w > 0.5) {
        // 16 taps on a rotated grid with hardware comparison: soft, stable edges.
        for (int y = -2; y <= 1; ++y)
            for (int x = -2; x <= 1; ++x)
                lit += texture(u_ShadowMap, vec3(c.xy + (vec2(float(x), float(y)) + 0.5) * t * 1.25, z));
        lit /= 16.0;
    } else {
        lit = texture(u_ShadowMap, vec3(c.xy, z));
    }
    // Fade out towards the edge of the shadowed area instead of cutting off.
    vec2 edge = min(c.xy, 1.0 - c.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, mix(1.0, lit, u_ShadowParams.x), fade);
}

// Blinn-Phong with a normalised lobe and Schlick Fresnel, tuned to read like a PBR look.
vec3 Shade(vec3 albedo, vec3 n, vec3 worldPos, float smoothness, float metallic) {
    vec3 v = normalize(u_CameraPos - worldPos);
    vec3 l = -u_SunDir;
    float ndl = max(dot(n, l), 0.0);
    float shadow = ndl > 0.0 ? ShadowFactor(worldPos, n) : 1.0;
    vec3 h = normalize(l + v);
    float specPower = exp2(2.0 + smoothness * 10.0);
    float spec = pow(max(dot(n, h), 0.0), specPower) * (specPower + 8.0) / 25.13;
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    vec3 fres = f0 + (1.0 - f0) * pow(1.0 - max(dot(v, h), 0.0), 5.0);
    vec3 diffuse = albedo * (1.0 - metallic);
    vec3 color = (diffuse + fres * spec * smoothness) * u_SunColor * ndl * shadow;
    // Ambient with a little horizon rim so silhouettes separate from the background.
    float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0) * 0.25;
    color += diffuse * Ambient(n) + Ambient(n) * rim * (0.5 + smoothness);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_PointCount) break;
        vec3 d = u_PointPos[i].xyz - worldPos;
        float dist = length(d);
        float att = clamp(1.0 - dist / u_PointPos[i].w, 0.0, 1.0);
        att *= att;
        vec3 pl = d / max(dist, 1e-4);
        color += albedo * u_PointColor[i].rgb * max(dot(n, pl), 0.0) * att;
    }
    return color;
}
