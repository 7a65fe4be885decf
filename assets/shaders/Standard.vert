#version 300 es
// Lit surfaces: world-space position and normal for the fragment lighting, and with shadows
// the place in the shadow map (affine in the position, so interpolating it is exact).
in vec3 a_Position;
in vec3 a_Normal;
in vec2 a_UV;

uniform mat4 u_MatrixVP;
uniform mat4 u_ObjectToWorld;
uniform mat3 u_NormalMatrix;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
#if defined(SHADOWS_HARD) || defined(SHADOWS_SOFT)
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;  // strength, texel size (uv), normal offset (m), depth bias
out vec3 v_ShadowPos;
#endif

void main() {
    vec4 world = u_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_UV = a_UV;
#if defined(SHADOWS_HARD) || defined(SHADOWS_SOFT)
    vec3 n = normalize(v_Normal);
    vec4 p = u_ShadowMatrix * vec4(world.xyz + n * u_ShadowParams.z, 1.0);
    v_ShadowPos = p.xyz / p.w;  // w is 1: the light's projection is orthographic
#endif
    gl_Position = u_MatrixVP * world;
}
