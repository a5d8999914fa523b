#pragma once
// Stateless helpers any part of the game may call.
//
//   float x = Tools::Map({0, 10}, {100, 200}, 15);   // 250: linear, not clamped
//   Tools::Shuffle(std::span(cards));                // Fisher–Yates, clock-seeded generator
//   Tools::StopRoutine(_blinkRoutine, *this);        // stops it if running, clears the handle

#include <random>
#include <span>
#include <string>
#include <utility>

#include "platform/core/ClockSeeds.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Animator.h"
#include "platform/routine/Routine.h"

namespace RoruzaVIRovudarodizor {

struct Tools {
    // Maps numForMapping linearly from inputRange (x = start, y = end) to outputRange; no
    // clamping, and an input range of zero width gives a value that is not finite.
    static float Map(velmora::Vector2 inputRange, velmora::Vector2 outputRange, float numForMapping);

    // Shuffles in place with a fresh standard generator seeded from the clock (not the game's
    // seeded source), so two calls in the same clock tick may give the same order. The clock is
    // read through the runtime, so a replay sees the recorded seeds.
    template <class T>
    static void Shuffle(std::span<T> mas) {
        std::mt19937 generator(static_cast<std::mt19937::result_type>(velmora::ClockSeed::next()));
        for (size_t i = mas.size(); i-- > 1;) {
            std::uniform_int_distribution<size_t> pick(0, i);
            std::swap(mas[pick(generator)], mas[i]);
        }
    }

    // Whether the animator has a parameter of exactly this name (case-sensitive).
    static bool HasParameter(const velmora::Animator& animator, const std::string& paramName);

    // Stops the routine on `owner` if it is set and clears the caller's handle.
    static void StopRoutine(velmora::RoutineHandle& routine, velmora::Component& owner);
};

}  // namespace RoruzaVIRovudarodizor
