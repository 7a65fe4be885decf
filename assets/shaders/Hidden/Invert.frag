#version 300 es
#ifdef GL_ES
precision mediump float;
#endif

in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 fragColor;

void main() {
    vec4 c = texture(_MainTex, v_UV);
    fragColor = vec4(1.0 - c.rgb, c.a);
}
