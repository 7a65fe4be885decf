#version 300 es
in vec3 a_Position;
uniform mat4 u_MatrixVP;
uniform mat4 u_ObjectToWorld;

void main() {
    gl_Position = u_MatrixVP * u_ObjectToWorld * vec4(a_Position, 1.0);
}
