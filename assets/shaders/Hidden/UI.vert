#version 300 es
// 2D quads in framebuffer pixels, origin top-left.
in vec2 a_Position;
in vec2 a_UV;
in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;

void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = vec4(a_Position.x / u_ScreenSize.x * 2.0 - 1.0,
                       1.0 - a_Position.y / u_ScreenSize.y * 2.0, 0.0, 1.0);
}
