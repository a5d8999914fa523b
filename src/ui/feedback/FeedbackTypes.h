#pragma once
// Registers the praise pop-ups under the names scene files use ("Feedback", "FeedbackController").
//
//   registerFeedbackTypes(runtime.registry());

namespace velmora {
class TypeRegistry;
}

void registerFeedbackTypes(velmora::TypeRegistry& registry);
