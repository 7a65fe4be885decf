#version 300 es
in vec3 a_Position;
in vec2 a_UV;

uniform mat4 u_MatrixVP;
uniform mat4 u_ObjectToWorld;

out vec2 v_UV;

void main() {
    v_UV = a_UV;
    gl_Position = u_MatrixVP * u_ObjectToWorld * vec4(a_Position, 1.0);
}
