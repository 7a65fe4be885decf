#version 300 es
// Full-screen passes: a triangle in clip space, UVs over the whole source.
in vec2 a_Position;
out vec2 v_UV;

void main() {
    v_UV = a_Position * 0.5 + 0.5;
    gl_Position = vec4(a_Position, 0.0, 1.0);
}
