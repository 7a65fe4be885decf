/*
 * Edits UTF-8 text around a caret kept as a byte offset. Because text is public and can shrink
 * between calls, the editing methods first pull the caret back inside it. They then step over
 * continuation bytes, so that whole characters are inserted, erased or passed.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

namespace engine {

namespace {
bool Continuation(char c) {
    // Bytes after the first in a UTF-8 character look like 10xxxxxx: "é" is C3 A9, and A9 & C0
    // gives 80.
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
    // A caret at 0 counts as unplaced, so focusing again after CaretHome also jumps to the end.
    if (caret_ == 0) caret_ = text.size();
}

void InputField::Insert(const std::string& utf8) {
    caret_ = std::min(caret_, text.size());
    while (caret_ > 0 && caret_ < text.size() && Continuation(text[caret_])) --caret_;
    const std::size_t limit = static_cast<std::size_t>(
        characterLimit > 0 ? std::min(characterLimit, kMaxCharacters) : kMaxCharacters);
    // Text already over the limit leaves room 0; a plain unsigned subtraction would wrap to a huge
    // number.
    const std::size_t room = limit - std::min(Characters(text), limit);
    // Pasted text may hold line breaks or controls: a one-line field keeps the rest. Only as
    // many characters as there is room for are looked at.
    std::string add;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t next = i + 1;
        while (next < utf8.size() && Continuation(utf8[next])) ++next;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Dropped characters use up no room, and a stray continuation byte at the start is dropped
        // too.
        if (lead >= 0x20 && lead != 0x7f && !Continuation(utf8[i])) {
            if (chars == room) break;
            add.append(utf8, i, next - i);
            ++chars;
        }
        i = next;
    }
    text.insert(caret_, add);
    caret_ += add.size();
}

void InputField::Backspace() {
    caret_ = std::min(caret_, text.size());
    if (caret_ == 0) return;
    // In "aé" with the caret at 3, start goes from 2 to 1 and both bytes of "é" are erased.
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
