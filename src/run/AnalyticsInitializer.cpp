#include "run/AnalyticsInitializer.h"

#include "platform/core/Runtime.h"
#include "platform/services/Platform.h"

using namespace velmora;

void AnalyticsInitializer::start() {
    AnalyticsService& analytics = AnalyticsService::instance();
    analytics.setTrackingListener(this);
    if (Platform::kind() != PlatformKind::IPhone) {
        analytics.initialize();
        return;
    }
    // The answer can come after the boot scene is gone; a destroyed listener would never hear it.
    gameObject().runtime().dontDestroyOnLoad(gameObject());
}

void AnalyticsInitializer::onTrackingNotDetermined() { AnalyticsService::instance().initialize(); }
void AnalyticsInitializer::onTrackingRestricted() { AnalyticsService::instance().initialize(); }
void AnalyticsInitializer::onTrackingDenied() { AnalyticsService::instance().initialize(); }
void AnalyticsInitializer::onTrackingAuthorized() { AnalyticsService::instance().initialize(); }
