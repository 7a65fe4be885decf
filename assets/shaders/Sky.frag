#version 300 es
// A vertical gradient by view direction: horizon to top above, horizon to bottom below.
#ifdef GL_ES
precision highp float;
#endif

in vec3 v_Dir;
uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _BottomColor;
uniform float _Exponent;  // how fast the top colour takes over above the horizon
out vec4 fragColor;

void main() {
    vec3 dir = normalize(v_Dir);
    float e = max(_Exponent, 0.01);
    vec3 c = dir.y >= 0.0 ? mix(_HorizonColor.rgb, _TopColor.rgb, pow(dir.y, e))
                          : mix(_HorizonColor.rgb, _BottomColor.rgb, sqrt(-dir.y));
    fragColor = vec4(c, 1.0);
}
