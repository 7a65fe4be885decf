#version 300 es
#ifdef GL_ES
precision mediump float;
#endif

in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D u_Texture;
out vec4 fragColor;

void main() {
    fragColor = texture(u_Texture, v_UV) * v_Color;
}
