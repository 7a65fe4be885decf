#pragma once
// A hinged panel of the car (door, trunk lid, hood): its button flips isOpened, and every
// frame the part eases towards RotacIncial while it is set, RotacFinal while it is clear,
// covering the frame time's share of what is left. The six panels differ only in the name
// of the button they look for.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace slammed {

class Panel : public engine::Component {
public:
    bool ativarPitch = false;  // kept for the scenes; nothing reads it
    engine::Vec3 RotacIncial{};
    engine::Vec3 RotacFinal{};
    engine::Ref<engine::Transform> PortaMalas;
    engine::Ref<engine::Transform> myButton;
    engine::Ref<engine::Transform> PortaAberta;   // kept for the scenes; nothing reads it
    engine::Ref<engine::Transform> PortaFechada;  // kept for the scenes; nothing reads it
    bool isOpened = false;

    void Start() override;
    void Update() override;
    void AbrirFecharPortaMalas() { isOpened = !isOpened; }

    const char* buttonName() const { return buttonName_; }

    template <class Self>
    static void Describe(engine::TypeBuilder<Self>& t) {
        t.field("ativarPitch", &Self::ativarPitch)
            .field("RotacIncial", &Self::RotacIncial)
            .field("RotacFinal", &Self::RotacFinal)
            .field("PortaMalas", &Self::PortaMalas)
            .field("myButton", &Self::myButton)
            .field("PortaAberta", &Self::PortaAberta)
            .field("PortaFechada", &Self::PortaFechada)
            .field("isOpened", &Self::isOpened);
    }

protected:
    explicit Panel(const char* buttonName) : buttonName_(buttonName) {}

private:
    const char* buttonName_;
};

// clang-format off
class PORTAESQUERDA : public Panel { public: PORTAESQUERDA() : Panel("PORTAESQUERDO") {} };
class PORTADIREITA : public Panel { public: PORTADIREITA() : Panel("PORTADIREITO") {} };
class PORTAATRASESQUERDA : public Panel { public: PORTAATRASESQUERDA() : Panel("PORTAATRASESQUERDO") {} };
class PORTAATRASDIREITA : public Panel { public: PORTAATRASDIREITA() : Panel("PORTAATRASDIREITO1") {} };
class PortaMalaUno : public Panel { public: PortaMalaUno() : Panel("PortaUno") {} };
class CAPO : public Panel { public: CAPO() : Panel("CAPO1") {} };
// clang-format on

}  // namespace slammed
