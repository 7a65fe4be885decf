#pragma once
// The six panel classes and the names of the buttons they answer, as the scenes spell them.
namespace test {

inline constexpr const char* kPanels[][2] = {
    {"PORTAESQUERDA", "PORTAESQUERDO"},
    {"PORTADIREITA", "PORTADIREITO"},
    {"PORTAATRASESQUERDA", "PORTAATRASESQUERDO"},
    {"PORTAATRASDIREITA", "PORTAATRASDIREITO1"},
    {"PortaMalaUno", "PortaUno"},
    {"CAPO", "CAPO1"},
};

}  // namespace test
