#include "engine/ui/InputField.h"

#include <algorithm>

namespace engine {

namespace {
bool Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
std::size_t Characters(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !Continuation(c); }));
}
}  // namespace

void InputField::Focus() {
    focused_ = true;
    caret_ = std::min(caret_, text.size());
    if (caret_ == 0) caret_ = text.size();
}

void InputField::Insert(const std::string& utf8) {
    caret_ = std::min(caret_, text.size());
    std::string add;
    // Pasted text may hold line breaks or controls: a one-line field keeps the rest.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) add += c;
    if (characterLimit > 0) {
        const std::size_t room = static_cast<std::size_t>(characterLimit) -
                                 std::min<std::size_t>(Characters(text), characterLimit);
        std::size_t bytes = 0, chars = 0;
        while (bytes < add.size()) {
            std::size_t next = bytes + 1;
            while (next < add.size() && Continuation(add[next])) ++next;
            if (chars == room) break;
            ++chars;
            bytes = next;
        }
        add.resize(bytes);
    }
    text.insert(caret_, add);
    caret_ += add.size();
}

void InputField::Backspace() {
    caret_ = std::min(caret_, text.size());
    if (caret_ == 0) return;
    std::size_t start = caret_ - 1;
    while (start > 0 && Continuation(text[start])) --start;
    text.erase(start, caret_ - start);
    caret_ = start;
}

void InputField::Delete() {
    caret_ = std::min(caret_, text.size());
    if (caret_ >= text.size()) return;
    std::size_t end = caret_ + 1;
    while (end < text.size() && Continuation(text[end])) ++end;
    text.erase(caret_, end - caret_);
}

void InputField::MoveCaret(int characters) {
    caret_ = std::min(caret_, text.size());
    for (; characters > 0 && caret_ < text.size(); --characters) {
        ++caret_;
        while (caret_ < text.size() && Continuation(text[caret_])) ++caret_;
    }
    for (; characters < 0 && caret_ > 0; ++characters) {
        --caret_;
        while (caret_ > 0 && Continuation(text[caret_])) --caret_;
    }
}

}  // namespace engine
