#version 300 es
// Colour grading in one full-screen pass. Every control is neutral at 0 except Contrast (1):
//   _Exposure   stops, applied in linear light (0.3 lifts the image by about a quarter)
//   _Gamma      the exponent that encodes linear light for display; 1/2.2 (0.4545) is
//               neutral, 0.4 opens the shadows a little
//   _Contrast   around mid grey, on the encoded image
//   _Saturation extra colourfulness, 1 doubles it (SaturN_ON)
//   _VignetteIntensity  darkening towards the corners, negative lightens (Vignette_ON)
//   _Color      a tint screened over the image, 1 per channel at most halfway to full
// ACES_ON tones linear light with the ACES filmic fit: deeper shadows, highlights that roll
// off instead of clipping (the source's white lands a little below white until exposed up).
#ifdef GL_ES
precision highp float;
precision highp int;
#endif

in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Contrast;
uniform float _Gamma;
uniform float _Exposure;
uniform float _VignetteIntensity;
uniform float _Saturation;
out vec4 fragColor;

// The two powers per pixel were most of this pass on a CPU rasteriser. Their exponents are
// uniforms and their bases in [0, 1] or so: a power here is exp2(y * log2(x)) with the
// float's exponent taken from its bits and short polynomials for the rest, within 3e-4 of
// the exact value, far below one level of the 8-bit result.
vec3 Log2(vec3 x) {
    ivec3 bits = floatBitsToInt(max(x, 1e-30));
    vec3 e = vec3((bits >> 23) - 127);
    vec3 m = intBitsToFloat((bits & 0x007FFFFF) | 0x3F800000) - 1.0;  // [0, 1)
    vec3 l = e + m * (1.4390130 + m * (-0.6799325 + m * (0.3255735 + m * -0.0847557)));
    return mix(l, vec3(-1e30), lessThanEqual(x, vec3(0.0)));  // 0 stays 0 through a power
}

vec3 Exp2(vec3 t) {
    t = clamp(t, -127.0, 126.0);  // below -126 the bits make 0
    vec3 i = floor(t);
    vec3 f = t - i;
    vec3 scale = intBitsToFloat((ivec3(i) + 127) << 23);
    return scale * (1.0 + f * (0.6951174 + f * (0.2276427 + f * 0.0770688)));
}

vec3 Pow(vec3 x, float y) {
    return Exp2(y * Log2(x));
}

vec3 Aces(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
    vec4 src = texture(_MainTex, v_UV);
    // A control set to NaN must not paint garbage: keep the source.
    if (isnan(_Exposure) || isnan(_Gamma) || isnan(_Contrast)) {
        fragColor = src;
        return;
    }
    // The exposure goes into the power's exponent: one exp2 for both.
    vec3 lin = Exp2(2.2 * Log2(src.rgb) + clamp(_Exposure, -16.0, 16.0));
#ifdef ACES_ON
    // 0.6 maps the fit's input to scene-referred light.
    lin = Aces(lin * 0.6);
#endif
    vec3 c = Pow(max(lin, 0.0), max(_Gamma, 0.01));
    c = (c - 0.5) * _Contrast + 0.5;
    c = max(c, 0.0);
#ifdef SaturN_ON
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = max(mix(vec3(luma), c, 1.0 + _Saturation), 0.0);
#endif
    vec3 tint = clamp(_Color.rgb, 0.0, 1.0) * 0.5;
    c = 1.0 - (1.0 - min(c, 1.0)) * (1.0 - tint);
#ifdef Vignette_ON
    // 0 at the centre, 1 in the corners, whatever the aspect.
    float d = length(v_UV - 0.5) * 1.41421356;
    c *= max(1.0 - _VignetteIntensity * smoothstep(0.25, 1.0, d), 0.0);
#endif
    c = clamp(c, 0.0, 1.0);
    // A control set to NaN must not paint garbage: keep the source.
    if (any(isnan(c))) c = src.rgb;
    fragColor = vec4(c, src.a);
}
