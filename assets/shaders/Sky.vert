#version 300 es
// A full-screen triangle at the far plane, drawn after the opaque pass where nothing is.
// The view direction before normalising is linear across the screen (the far plane's w is
// the same everywhere), so it is found here and interpolated.
in vec2 a_Position;
uniform mat4 u_InvViewProj;  // rotation only: directions, not positions
out vec3 v_Dir;

void main() {
    v_Dir = (u_InvViewProj * vec4(a_Position, 1.0, 1.0)).xyz;
    gl_Position = vec4(a_Position, 1.0, 1.0);
}
