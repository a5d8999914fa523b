#pragma once
// The kind of platform the game runs on. It defaults to the build's operating system; tests set
// it to try platform-specific paths (the analytics start-up differs on IPhone).
//
//   if (rt.service<PlatformService>().kind() != PlatformKind::IPhone) analytics.initialize();
//   rt.service<PlatformService>().setKind(PlatformKind::IPhone);

#include <span>

#include "platform/core/Runtime.h"

namespace velmora {

enum class PlatformKind { Linux, Windows, MacOS, Android, IPhone, WebGL };
std::span<const char* const> velmoraEnumNames(PlatformKind);
const char* platformKindName(PlatformKind kind);

// The kind this build was compiled for.
PlatformKind buildPlatformKind();

class PlatformService : public Service {
public:
    PlatformKind kind() const { return _kind; }
    void setKind(PlatformKind kind) { _kind = kind; }

private:
    PlatformKind _kind = buildPlatformKind();
};

}  // namespace velmora
