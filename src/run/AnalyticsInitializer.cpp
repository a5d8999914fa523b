#include "run/AnalyticsInitializer.h"

#include "platform/services/Platform.h"

using namespace velmora;

void AnalyticsInitializer::start() {
    AnalyticsService& analytics = AnalyticsService::instance();
    analytics.setTrackingListener(this);
    if (Platform::kind() != PlatformKind::IPhone) analytics.initialize();
}

void AnalyticsInitializer::onTrackingNotDetermined() { AnalyticsService::instance().initialize(); }
void AnalyticsInitializer::onTrackingRestricted() { AnalyticsService::instance().initialize(); }
void AnalyticsInitializer::onTrackingDenied() { AnalyticsService::instance().initialize(); }
void AnalyticsInitializer::onTrackingAuthorized() { AnalyticsService::instance().initialize(); }
