#pragma once
// A colour tool over the track. Its type picks which of its brush models is shown (the value is
// the brush's index), names the tool's object after the type, and keeps the slow-down zone only
// for the eight colour types (not the three combs). The painting itself is the brush models'
// PaintBrush components. When the character's body enters, the tool waits until the braid's end
// is `_distanseToWait` past it along Z and then slides 30 units further out to its side over 3 s.
//
//   tool->_colorType = Tool::ColorType::Sea;   // before start: brush 1 shown, named "Sea"

#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/routine/Routine.h"

class Tool final : public velmora::Component {
public:
    enum class ColorType : int {
        Yellow = 0,
        Sea = 1,
        Orange = 2,
        Green = 3,
        Coral = 4,
        Blue = 5,
        Sponge = 6,
        Dirt = 7,
        Comb = 8,
        CombWithNewColor = 9,
        StraightComb = 10,
    };

    static constexpr float SLIDE_DISTANCE = 30;
    static constexpr float SLIDE_DURATION = 3;

    ColorType _colorType = ColorType::Yellow;

    void setBrush();
    // The three combs have no slow-down zone.
    static bool isColorType(ColorType type);
    // The type's name as written in the enumeration, empty for a value outside it.
    static std::string typeName(ColorType type);

    const std::vector<velmora::Ref<velmora::Transform>>& brushes() const { return _brushes; }
    velmora::Ref<velmora::Transform> timeSlower() const { return _timeSlower; }

    void start() override;
    void onTriggerEnter(velmora::Collider& other) override;
    static void describe(velmora::Fields<Tool>& f);

private:
    velmora::Routine removeToolRoutine(velmora::Ref<velmora::Transform> endOfTail);

    std::vector<velmora::Ref<velmora::Transform>> _brushes;
    std::vector<velmora::Ref<velmora::Transform>> _rotators;
    velmora::Ref<velmora::Transform> _timeSlower;
    float _angle = 0;
    float _distanseToWait = 4;
};

std::span<const char* const> velmoraEnumNames(Tool::ColorType);
