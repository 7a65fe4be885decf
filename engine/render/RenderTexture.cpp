/*
 * Manages a colour texture, a framebuffer and an optional depth buffer as one set, made together
 * by whichever of colorTexture() and framebuffer() is called first. In the wrapped state fbo_ is
 * borrowed, and Release() forgets it instead of deleting it. Resizing to a new size or wrapping
 * releases the old set first.
 */
#include "engine/render/RenderTexture.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

RenderTexture::~RenderTexture() {
    Release();
}

void RenderTexture::Resize(int width, int height) {
    if (width == width_ && height == height_) return;
    Release();
    width_ = width;
    height_ = height;
}

// Each member is traded, and a new one must be added here. wrapped_ has to travel with fbo_, or
// Release() could delete a borrowed framebuffer.
void RenderTexture::Swap(RenderTexture& other) {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(depth_, other.depth_);
    std::swap(written_, other.written_);
    std::swap(wrapped_, other.wrapped_);
    std::swap(nearest_, other.nearest_);
    std::swap(texture_, other.texture_);
    std::swap(fbo_, other.fbo_);
    std::swap(depthBuffer_, other.depthBuffer_);
}

void RenderTexture::WrapFramebuffer(unsigned fbo, int width, int height) {
    Release();
    wrapped_ = true;
    fbo_ = fbo;
    width_ = width;
    height_ = height;
}

// Width and height are kept, so the next use makes the objects again at the same size. Zeroing the
// names makes a second call harmless.
void RenderTexture::Release() {
    if (wrapped_) {
        wrapped_ = false;
        fbo_ = 0;
        return;
    }
    // No GL call when nothing was made: the no-window renderer makes these without a context.
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    fbo_ = texture_ = depthBuffer_ = 0;
}

// Changes a texture that exists at once and leaves it bound to GL_TEXTURE_2D. Otherwise create()
// applies the stored choice.
void RenderTexture::SetNearestSampling(bool nearest) {
    if (nearest == nearest_) return;
    nearest_ = nearest;
    if (!texture_) return;  // made with it
    glBindTexture(GL_TEXTURE_2D, texture_);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

unsigned RenderTexture::colorTexture() {
    if (wrapped_) throw std::runtime_error("the window's image cannot be read as a texture");
    if (!texture_) create();
    return texture_;
}

unsigned RenderTexture::framebuffer() {
    if (wrapped_) return fbo_;
    if (!fbo_) create();
    return fbo_;
}

// Needs both sides above 0. The new texture stays bound to GL_TEXTURE_2D afterwards.
void RenderTexture::create() {
    if (width_ <= 0 || height_ <= 0)
        throw std::runtime_error("render texture of size " + std::to_string(width_) + "x" +
                                 std::to_string(height_));
    // Remembered because first use may come while another framebuffer is bound for drawing.
    GLint oldFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The texture has one level, and GL's default minifying filter expects mipmaps, so without
    // this setting it would be incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest_ ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest_ ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    if (depth_) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer_);
    }
    // The check reads the bound framebuffer, so it comes before the old one is bound again. That
    // happens ahead of the error test, so a failure restores the binding too.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, oldFbo);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Frees the partly made set, so a later call tries again from nothing instead of returning
        // an unusable name.
        Release();
        throw std::runtime_error("render texture framebuffer incomplete (status " +
                                 std::to_string(status) + ")");
    }
}

}  // namespace engine
