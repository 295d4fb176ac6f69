/*
 * Keeps one OpenGL framebuffer per render texture name and rebuilds it in place when the texture's
 * size changes. A caller gets a target from Ensure, draws into it and then calls Finish, which
 * refreshes the mipmaps and counts the drawing; until that count is nonzero, Find hides the
 * target. Release must run while the context still exists.
 */
#include "platform/backends/desktop/RenderTargets.h"

#include "platform/backends/desktop/GlApi.h"
#include "platform/engine/Log.h"
#include "platform/render/RenderTexture.h"

namespace Platform {

// OpenGL ignores the name 0 when deleting, so this also works on a new or already freed target.
// The size is left alone, which Ensure relies on after a failure.
void RenderTargets::Free(Target& t) {
    Gl::DeleteFramebuffers(1, &t.framebuffer);
    Gl::DeleteRenderbuffers(1, &t.depth);
    Gl::DeleteTextures(1, &t.color);
    t.framebuffer = t.depth = t.color = 0;
}

RenderTargets::Target* RenderTargets::Ensure(const Engine::RenderTexture& texture) {
    const int w = texture.Width(), h = texture.Height();
    auto it = _targets.find(std::string_view(texture.Name()));
    if (it == _targets.end()) it = _targets.emplace(texture.Name(), Target{}).first;
    Target& t = it->second;
    // A new entry is 0x0, so a texture of real size falls through and is built. A size that failed
    // before returns null here, without another attempt or log line.
    if (t.width == w && t.height == h) return t.failed ? nullptr : &t;
    Free(t);
    // This also resets the drawn count, so after a resize Find returns null until the next Finish.
    t = Target{};
    t.width = w, t.height = h;
    // The caller's texture binding is put back afterwards, whereas the renderbuffer and
    // framebuffer bindings are left at 0.
    GLint previous = 0;
    Gl::GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    Gl::GenTextures(1, &t.color);
    Gl::BindTexture(GL_TEXTURE_2D, t.color);
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    Gl::GenerateMipmap(GL_TEXTURE_2D);  // every level exists, so the texture is complete
    Gl::BindTexture(GL_TEXTURE_2D, static_cast<unsigned>(previous));
    Gl::GenRenderbuffers(1, &t.depth);
    Gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    Gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    Gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    Gl::GenFramebuffers(1, &t.framebuffer);
    Gl::BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    Gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    Gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const bool complete = Gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    Gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) return &t;
    Engine::Debug::LogError("desktop: the render texture '" + texture.Name() + "' could not be made at " +
                            std::to_string(w) + "x" + std::to_string(h) + "; its camera draws nothing");
    Free(t);
    t.failed = true;
    return nullptr;
}

const RenderTargets::Target* RenderTargets::Find(std::string_view name) const {
    auto it = _targets.find(name);
    if (it == _targets.end() || it->second.failed || it->second.drawn == 0) return nullptr;
    return &it->second;
}

void RenderTargets::Finish(Target& target) {
    GLint previous = 0;
    Gl::GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    Gl::BindTexture(GL_TEXTURE_2D, target.color);
    Gl::GenerateMipmap(GL_TEXTURE_2D);
    Gl::BindTexture(GL_TEXTURE_2D, static_cast<unsigned>(previous));
    ++target.drawn;
}

// Pointers handed out by Ensure and Find dangle after this.
void RenderTargets::Release() {
    for (auto& [name, t] : _targets) Free(t);
    _targets.clear();
}

}  // namespace Platform
