/*
 * Holds the settings of a light as plain values with defaults, for other code to read. The setters
 * store what they are given, except that intensity has a lower limit.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

enum class LightType { Directional, Point, Spot };

// A light source: shines along the object's forward for directional and spot lights.
class Light : public Component {
public:
    LightType Type() const { return _type; }
    void SetType(LightType t) { _type = t; }
    Engine::Color Color() const { return _color; }
    void SetColor(Engine::Color c) { _color = c; }
    float Intensity() const { return _intensity; }
    // Negative input becomes 0, but there is no upper limit: -1 stores 0 and 3 stays 3.
    void SetIntensity(float v) { _intensity = v < 0 ? 0 : v; }
    float Range() const { return _range; }
    void SetRange(float v) { _range = v; }
    float SpotAngle() const { return _spotAngle; }
    void SetSpotAngle(float deg) { _spotAngle = deg; }

private:
    LightType _type = LightType::Directional;
    Engine::Color _color = Engine::Color::White();
    float _intensity = 1;
    float _range = 10;
    float _spotAngle = 30;
};

}  // namespace Engine
