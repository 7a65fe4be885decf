#version 300 es
// A full-screen triangle at the far plane, drawn after the opaque pass where nothing is.
in vec2 a_Position;
out vec2 v_Ndc;

void main() {
    v_Ndc = a_Position;
    gl_Position = vec4(a_Position, 1.0, 1.0);
}
