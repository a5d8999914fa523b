#pragma once
// Starts the analytics service client: at once on every platform but iOS, where it waits for the
// answer to the app-tracking request (any of the four answers starts it) and, so that a late
// answer still finds it, keeps its object across scene loads.
//
//   { "id": "analytics", "components": [{ "type": "AnalyticsInitializer" }] }   // in the boot scene

#include "platform/core/Component.h"
#include "platform/services/Analytics.h"

class AnalyticsInitializer : public velmora::Component, public velmora::AppTrackingListener {
public:
    void start() override;
    void onTrackingNotDetermined() override;
    void onTrackingRestricted() override;
    void onTrackingDenied() override;
    void onTrackingAuthorized() override;
};
