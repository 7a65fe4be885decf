#pragma once
// A one-line text input field: a click focuses it, typing and pasting insert at the caret,
// backspace, delete, arrows, home and end edit, return ends the edit.
#include <cstddef>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class InputField : public Component {
public:
    // No field holds more, whatever its own limit: typing or pasting beyond it is ignored.
    static constexpr std::int32_t kMaxCharacters = 1024;

    std::string text;
    std::string placeholder;
    std::int32_t characterLimit = 0;  // 0: kMaxCharacters; counted in characters, not bytes

    bool focused() const { return focused_; }
    std::size_t caret() const { return caret_; }  // byte offset into text
    void Focus();
    void Blur() { focused_ = false; }
    // Editing at the caret; text is UTF-8 and the caret never splits a character.
    void Insert(const std::string& utf8);
    void Backspace();
    void Delete();
    void MoveCaret(int characters);
    void CaretHome() { caret_ = 0; }
    void CaretEnd() { caret_ = text.size(); }

private:
    bool focused_ = false;
    std::size_t caret_ = 0;
};

}  // namespace engine
