// Parsing with the line of every value: nlohmann's SAX parser builds the tree while the
// iterator below counts the newlines it hands over, so each event knows its line at no cost.
#include <iterator>

#include "engine/scene/SceneFile.h"

namespace engine {

using nlohmann::json;

namespace {

// What the parser has taken so far: how many newlines, and whether the last one was a newline.
struct Taken {
    int newlines = 0;
    bool lastWasNewline = false;
    // The parser has read one character past the token it reports; the line is that of the
    // character before it.
    int line() const { return 1 + newlines - (lastWasNewline ? 1 : 0); }
};

struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* p = nullptr;
    Taken* taken = nullptr;
    reference operator*() const { return *p; }
    CountingIterator& operator++() {
        taken->lastWasNewline = *p == '\n';
        taken->newlines += taken->lastWasNewline;
        ++p;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const CountingIterator& o) const { return p == o.p; }
    bool operator!=(const CountingIterator& o) const { return p != o.p; }
};

class LineSax {
public:
    LineSax(const Taken& taken, ParsedJson& out) : taken_(taken), out_(out) {}

    bool null() { return value(json(nullptr)); }
    bool boolean(bool v) { return value(json(v)); }
    bool number_integer(json::number_integer_t v) { return value(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
    bool number_float(json::number_float_t v, const std::string&) { return value(json(v)); }
    bool string(std::string& v) { return value(json(std::move(v))); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& k) {
        Frame& f = frames_.back();
        // The tree keeps one value a key; a second would silently replace the first. Map
        // entries never move, so the slot stays valid while its value is parsed.
        auto [at, added] = f.node->get_ref<json::object_t&>().try_emplace(k);
        if (!added)
            throw SceneError(out_.file + ":" + std::to_string(taken_.line()) +
                             ": duplicate key \"" + k + "\" in one object");
        f.slot = &at->second;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // nlohmann's message starts "[json.exception.parse_error.101] parse error at line 3,
        // column 5: "; keep only the part after the location.
        std::string msg = e.what();
        const auto colon = msg.find(": ", msg.find("column"));
        if (colon != std::string::npos) msg = msg.substr(colon + 2);
        throw SceneError(out_.file + ":" + std::to_string(taken_.line()) +
                         ": syntax error: " + msg);
    }

private:
    struct Frame {
        json* node;
        json* slot = nullptr;  // objects: the entry of the key just read
        // An array's elements move while it grows; their lines wait in elementLines_ from
        // here on and are filed when it is closed.
        std::size_t firstElementLine = 0;
    };

    // Where the next value goes.
    json* place(json v) {
        if (frames_.empty()) {
            out_.root = std::move(v);
            return &out_.root;
        }
        Frame& f = frames_.back();
        if (f.node->is_array()) {
            elementLines_.push_back(taken_.line());
            f.node->push_back(std::move(v));
            return &f.node->back();
        }
        json& slot = *f.slot;
        slot = std::move(v);
        out_.lines.emplace_back(&slot, taken_.line());
        return &slot;
    }
    bool value(json v) {
        place(std::move(v));
        return true;
    }
    bool open(json v) {
        if (frames_.size() >= static_cast<std::size_t>(kMaxJsonDepth))
            throw SceneError(out_.file + ":" + std::to_string(taken_.line()) +
                             ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        json* node = place(std::move(v));
        frames_.push_back({node, nullptr, elementLines_.size()});
        return true;
    }
    bool close() {
        Frame& f = frames_.back();
        if (f.node->is_array()) {
            for (std::size_t i = f.firstElementLine; i < elementLines_.size(); ++i)
                out_.lines.emplace_back(&(*f.node)[i - f.firstElementLine], elementLines_[i]);
            elementLines_.resize(f.firstElementLine);
        }
        frames_.pop_back();
        return true;
    }

    const Taken& taken_;
    ParsedJson& out_;
    std::vector<Frame> frames_;
    // One stack for every open array, not a vector each: no small blocks freed per array.
    std::vector<int> elementLines_;
};

}  // namespace

ParsedJson ParseJson(const std::string& file, const std::string& text) {
    ParsedJson out;
    out.file = file;
    // About one value per 8 characters in the shipped scenes: one allocation, not a dozen
    // regrowths of a large block.
    out.lines.reserve(text.size() / 8);
    Taken taken;
    LineSax sax(taken, out);
    CountingIterator first{text.data(), &taken}, last{text.data() + text.size(), &taken};
    json::sax_parse(first, last, &sax, json::input_format_t::json, true, /*ignore_comments=*/true);
    return out;
}

}  // namespace engine
