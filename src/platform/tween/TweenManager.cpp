#include "platform/tween/TweenManager.h"

namespace velmora {

void TweenManager::tick(float, float) {}
void TweenManager::clear() {}

}  // namespace velmora
