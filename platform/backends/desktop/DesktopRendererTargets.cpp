// The desktop renderer's drawing into render textures: cameras with a target texture draw into
// their texture when asked, before the frame's main view; images show drawn textures.
#include "platform/backends/desktop/DesktopRenderer.h"
#include "platform/backends/desktop/GlApi.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Graphic.h"

namespace Platform {

bool DesktopRenderer::Culled(const Engine::Component& c) const {
    return (_cullingMask >> c.GetGameObject()->Layer() & 1) == 0;
}

void DesktopRenderer::DrawRenderTextures() {
    bool drew = false;
    for (Engine::Camera* camera : Engine::Camera::AllCameras()) {
        if (!camera->IsActiveAndEnabled() || !camera->TargetTexture() || !camera->TakeRenderRequest()) continue;
        Engine::RenderTexture& texture = *camera->TargetTexture();
        RenderTargets::Target* target = _renderTargets.Ensure(texture);
        if (!target) continue;
        Gl::BindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        Gl::Viewport(0, 0, target->width, target->height);
        // The camera's own clear colour, alpha included: a portrait's background can stay clear.
        const Engine::Color background = camera->BackgroundColor();
        Gl::ClearColor(background.r, background.g, background.b, background.a);
        Gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        _cullingMask = camera->CullingMask();
        _contactShadows = false;
        DrawScene(*camera);
        _contactShadows = true;
        _renderTargets.Finish(*target);
        texture.MarkDrawn();
        drew = true;
    }
    _cullingMask = ~0;
    if (drew) Gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

unsigned DesktopRenderer::ImageTexture(const Engine::Image& image) const {
    const std::shared_ptr<Engine::RenderTexture>& texture = image.Texture();
    if (!texture || !texture->IsCreated()) return 0;
    const RenderTargets::Target* target = _renderTargets.Find(texture->Name());
    return target ? target->color : 0;
}

}  // namespace Platform
