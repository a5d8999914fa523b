/*
 * Hands the two feedback component classes to a type registry, each paired with the string it is
 * looked up by.
 */
#include "ui/feedback/FeedbackTypes.h"

#include "platform/core/TypeRegistry.h"
#include "ui/feedback/Feedback.h"

void registerFeedbackTypes(velmora::TypeRegistry& registry) {
    using namespace RoruzaVIRovudarodizor::UI::Feedback;
    registry.addComponent<Feedback>("Feedback");
    registry.addComponent<FeedbackController>("FeedbackController");
}
