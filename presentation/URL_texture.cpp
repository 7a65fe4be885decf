/*
 * Turns a typed address into the main texture of this object's material. skin stores the address
 * and starts a coroutine, which waits for the download, decodes the bytes and touches the material
 * only once both have succeeded.
 */
#include "presentation/URL_texture.h"

#include <cstdint>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/Network.h"
#include "engine/net/OpenUrl.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace slammed {

void URL_texture::skin() {
    // Must come before the coroutine starts, because its body takes the address from url.
    url = inputText->text;
    StartCoroutine(CarregarTextura());
}

engine::Routine URL_texture::CarregarTextura() {
    // Tested before the address, so without a network even an empty address leaves no log line.
    if (!engine::Network::Reachable()) co_return;
    // This download keeps the address of its own press, whatever later presses set.
    const std::string address = url;
    if (address.empty()) {
        engine::Log("No url");
        co_await engine::NextFrame{};
        co_return;
    }
    auto texture = std::make_shared<engine::Texture>(4, 4);
    texture->mipmaps = false;
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(address);
    co_await engine::AsyncOp(request);

    // An empty string means success; download and decoding share it, so one check below covers
    // both.
    std::string problem = request->failure();
    if (problem.empty()) {
        const std::string& body = request->body();
        problem =
            texture->LoadImage(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    }
    if (!problem.empty()) {
        engine::Log("skin from \"" + engine::Printable(address) + "\" not applied: " + problem);
        co_return;
    }
    // Looked up after the wait, so the renderer present at that moment counts.
    auto* renderer = object().GetComponent<engine::MeshRenderer>();
    if (!renderer) co_return;  // downloaded, nothing to put it on
    renderer->material().SetTexture("_MainTex", std::move(texture));
}

void URL_texture::Describe(engine::TypeBuilder<URL_texture>& t) {
    t.field("url", &URL_texture::url)
        .field("inputText", &URL_texture::inputText)
        .op("skin", &URL_texture::skin);
}

}  // namespace slammed
