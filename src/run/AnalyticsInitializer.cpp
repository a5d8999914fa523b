/*
 * Decides when analytics is initialised. start() registers this object as the tracking listener
 * and, off the iPhone, initialises right away; on the iPhone it leaves that to whichever tracking
 * callback arrives.
 */
#include "run/AnalyticsInitializer.h"

#include "platform/core/Runtime.h"
#include "platform/services/Platform.h"

using namespace velmora;

void AnalyticsInitializer::start() {
    AnalyticsService& analytics = gameObject().runtime().service<AnalyticsService>();
    analytics.setTrackingListener(this);
    if (gameObject().runtime().service<PlatformService>().kind() != PlatformKind::IPhone) {
        analytics.initialize();
        return;
    }
    // The answer can come after the boot scene is gone; a destroyed listener would never hear it.
    gameObject().runtime().dontDestroyOnLoad(gameObject());
}

// A refusal initialises the service just as consent does: the answer settles when it starts here,
// not whether.
void AnalyticsInitializer::onTrackingNotDetermined() {
    gameObject().runtime().service<AnalyticsService>().initialize();
}
void AnalyticsInitializer::onTrackingRestricted() { gameObject().runtime().service<AnalyticsService>().initialize(); }
void AnalyticsInitializer::onTrackingDenied() { gameObject().runtime().service<AnalyticsService>().initialize(); }
void AnalyticsInitializer::onTrackingAuthorized() { gameObject().runtime().service<AnalyticsService>().initialize(); }
