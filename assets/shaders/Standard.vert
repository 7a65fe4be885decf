#version 300 es
// Lit surfaces: world-space position and normal for the fragment lighting.
in vec3 a_Position;
in vec3 a_Normal;
in vec2 a_UV;

uniform mat4 u_MatrixVP;
uniform mat4 u_ObjectToWorld;
uniform mat3 u_NormalMatrix;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;

void main() {
    vec4 world = u_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_UV = a_UV;
    gl_Position = u_MatrixVP * world;
}
