#version 300 es
// Lit surfaces: world-space position and normal for the fragment lighting, and with shadows
// the place in the shadow map (affine in the position, so interpolating it is exact).
// _VERTEX_LIGHTING (matte materials on finely tessellated meshes, such as the ground) lights
// here instead: ambient and point lights, and the sun apart so the shadow can still take it
// per pixel. Their diffuse terms vary slowly over a metre, so interpolating them shows no seam.
in vec3 a_Position;
in vec3 a_Normal;
in vec2 a_UV;

uniform mat4 u_MatrixVP;
uniform mat4 u_ObjectToWorld;
uniform mat3 u_NormalMatrix;

#ifdef _VERTEX_LIGHTING
uniform vec3 u_LightDir;  // towards the light
uniform vec4 u_LightColor;
uniform int u_PointLightCount;
uniform vec4 u_PointLightPos[4];  // xyz, w = range
uniform vec4 u_PointLightColor[4];
uniform vec4 u_AmbientSky;
uniform vec4 u_AmbientGround;
out vec3 v_Diffuse;     // ambient and point lights
out vec3 v_SunDiffuse;  // the sun, before its shadow
#else
out vec3 v_WorldPos;
out vec3 v_Normal;
#endif
#ifndef _UNTEXTURED
out vec2 v_UV;
#endif
#if defined(SHADOWS_HARD) || defined(SHADOWS_SOFT)
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;  // strength, texel size (uv), normal offset (m), depth bias
out vec3 v_ShadowPos;
#endif

void main() {
    vec4 world = u_ObjectToWorld * vec4(a_Position, 1.0);
    vec3 n = normalize(u_NormalMatrix * a_Normal);
#ifdef _VERTEX_LIGHTING
    vec3 diffuse = mix(u_AmbientGround.rgb, u_AmbientSky.rgb, n.y * 0.5 + 0.5);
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
        vec3 d = u_PointLightPos[i].xyz - world.xyz;
        float dist = length(d);
        float range = max(u_PointLightPos[i].w, 0.001);
        float fade = clamp(1.0 - dist / range, 0.0, 1.0);
        fade *= fade;
        diffuse += fade * u_PointLightColor[i].rgb * max(dot(n, d / max(dist, 0.0001)), 0.0);
    }
    v_Diffuse = diffuse;
    v_SunDiffuse = u_LightColor.rgb * max(dot(n, u_LightDir), 0.0);
#else
    v_WorldPos = world.xyz;
    v_Normal = n;
#endif
#ifndef _UNTEXTURED
    v_UV = a_UV;
#endif
#if defined(SHADOWS_HARD) || defined(SHADOWS_SOFT)
    vec4 p = u_ShadowMatrix * vec4(world.xyz + n * u_ShadowParams.z, 1.0);
    v_ShadowPos = p.xyz / p.w;  // w is 1: the light's projection is orthographic
#endif
    gl_Position = u_MatrixVP * world;
}
