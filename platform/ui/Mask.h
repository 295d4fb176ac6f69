#pragma once

#include "platform/engine/Component.h"

namespace Engine {

// Clips its children to its rectangle: outside it nothing below is drawn or hit by the pointer.
class RectMask2D : public Component {};

// The same clipping, shaped by the object's own graphic (drawn or not).
class Mask : public Component {
public:
    bool ShowMaskGraphic() const { return _show; }
    void SetShowMaskGraphic(bool v) { _show = v; }

private:
    bool _show = true;
};

}  // namespace Engine
