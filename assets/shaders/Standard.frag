#version 300 es
// Blinn-Phong: one directional light (with an optional shadow map), up to four point
// lights, and a sky/ground ambient. SHADOWS_HARD / SHADOWS_SOFT are set by the renderer, and
// so are _UNTEXTURED (no _MainTex: no lookup of a white texel) and _NO_SPECULAR (a highlight
// too weak to see: no power per light), and POINT_LIGHTS_0 .. POINT_LIGHTS_4 (the count known
// when the program is built: a loop of fixed length; without one, u_PointLightCount).
// _VERTEX_LIGHTING takes the diffuse light from the vertex stage (no highlight): what is
// left here is the shadow and the albedo.
#ifdef GL_ES
precision highp float;
precision highp sampler2DShadow;
#endif

#ifdef _VERTEX_LIGHTING
in vec3 v_Diffuse;
in vec3 v_SunDiffuse;
#else
in vec3 v_WorldPos;
in vec3 v_Normal;
#endif
#ifndef _UNTEXTURED
in vec2 v_UV;
#endif
#if defined(SHADOWS_HARD) || defined(SHADOWS_SOFT)
in vec3 v_ShadowPos;  // in the shadow map, offset along the normal
#endif

uniform vec4 _Color;
#ifndef _UNTEXTURED
uniform sampler2D _MainTex;
#endif
#if !defined(_NO_SPECULAR) && !defined(_VERTEX_LIGHTING)
uniform float _Glossiness;  // 0 rough .. 1 mirror-like highlight
uniform float _Specular;    // highlight strength
#endif
#ifdef _EMISSION
uniform vec4 _EmissionColor;
#endif

#ifndef _VERTEX_LIGHTING
uniform vec3 u_CameraPos;
uniform vec3 u_LightDir;  // towards the light
uniform vec4 u_LightColor;
uniform int u_PointLightCount;
uniform vec4 u_PointLightPos[4];  // xyz, w = range
uniform vec4 u_PointLightColor[4];
uniform vec4 u_AmbientSky;
uniform vec4 u_AmbientGround;
#endif

#if defined(SHADOWS_HARD) || defined(SHADOWS_SOFT)
uniform sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;  // strength, texel size (uv), normal offset (m), depth bias

float Shadow() {
    vec3 c = v_ShadowPos;
    if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
    c.z -= u_ShadowParams.w;
#ifdef SHADOWS_SOFT
    // Nine filtered taps a texel apart weigh the 4 x 4 texels around the point by
    // (1 - f, 1, 1, f) on each axis (f: the point's place between texel centres). Four
    // filtered taps give the same weights: one between the first two texels, placed so the
    // filter splits (1 - f) : 1, and one between the last two for 1 : f.
    float texel = u_ShadowParams.y;
    vec2 p = c.xy / texel - 0.5;
    vec2 base = floor(p);
    vec2 f = p - base;
    vec2 wA = 2.0 - f, wB = 1.0 + f;
    vec2 uvA = (base - 0.5 + 1.0 / wA) * texel;
    vec2 uvB = (base + 1.5 + f / wB) * texel;
    float lit = (wA.x * wA.y * texture(u_ShadowMap, vec3(uvA.x, uvA.y, c.z)) +
                 wB.x * wA.y * texture(u_ShadowMap, vec3(uvB.x, uvA.y, c.z)) +
                 wA.x * wB.y * texture(u_ShadowMap, vec3(uvA.x, uvB.y, c.z)) +
                 wB.x * wB.y * texture(u_ShadowMap, vec3(uvB.x, uvB.y, c.z))) /
                9.0;
#else
    float lit = texture(u_ShadowMap, c);
#endif
    return mix(1.0 - u_ShadowParams.x, 1.0, lit);
}
#endif

out vec4 fragColor;

#ifndef _VERTEX_LIGHTING
vec3 Light(vec3 n, vec3 v, vec3 l, vec3 color, float shininess, vec3 albedo) {
    float ndl = max(dot(n, l), 0.0);
#ifdef _NO_SPECULAR
    return color * albedo * ndl;
#else
    vec3 h = normalize(l + v);
    float highlight = ndl > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * _Specular : 0.0;
    return color * (albedo * ndl + vec3(highlight));
#endif
}
#endif

void main() {
#ifdef _UNTEXTURED
    vec4 base = _Color;
#else
    vec4 base = texture(_MainTex, v_UV) * _Color;
#endif
    float shadow = 1.0;
#if defined(SHADOWS_HARD) || defined(SHADOWS_SOFT)
    shadow = Shadow();
#endif
#ifdef _VERTEX_LIGHTING
    vec3 color = base.rgb * (v_Diffuse + shadow * v_SunDiffuse);
#else
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
#ifdef _NO_SPECULAR
    vec3 v = vec3(0.0);
    float shininess = 0.0;
#else
    vec3 v = normalize(u_CameraPos - v_WorldPos);
    float shininess = exp2(1.0 + 10.0 * clamp(_Glossiness, 0.0, 1.0));
#endif

    vec3 ambient = mix(u_AmbientGround.rgb, u_AmbientSky.rgb, n.y * 0.5 + 0.5);
    vec3 color = base.rgb * ambient;
    color += shadow * Light(n, v, u_LightDir, u_LightColor.rgb, shininess, base.rgb);

#if defined(POINT_LIGHTS_4)
    const int lights = 4;
#elif defined(POINT_LIGHTS_3)
    const int lights = 3;
#elif defined(POINT_LIGHTS_2)
    const int lights = 2;
#elif defined(POINT_LIGHTS_1)
    const int lights = 1;
#elif defined(POINT_LIGHTS_0)
    const int lights = 0;
#else
    int lights = u_PointLightCount;
#endif
    for (int i = 0; i < 4; ++i) {
        if (i >= lights) break;
        vec3 d = u_PointLightPos[i].xyz - v_WorldPos;
        float dist = length(d);
        float range = max(u_PointLightPos[i].w, 0.001);
        float fade = clamp(1.0 - dist / range, 0.0, 1.0);
        fade *= fade;
        color += fade * Light(n, v, d / max(dist, 0.0001), u_PointLightColor[i].rgb, shininess,
                              base.rgb);
    }
#endif
#ifdef _EMISSION
    color += _EmissionColor.rgb;
#endif
    fragColor = vec4(color, base.a);
}
