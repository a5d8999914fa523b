/*
 * Turns a platform kind into its display name through a table indexed by the enum's value, and
 * picks the build's own kind from the compiler's predefined macros.
 */
#include "platform/services/Platform.h"

#include <array>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace velmora {

std::span<const char* const> velmoraEnumNames(PlatformKind) {
    // Same order as PlatformKind: IPhone has the value 4 and so reads NAMES[4].
    static constexpr std::array<const char*, 6> NAMES{"Linux", "Windows", "MacOS", "Android", "IPhone", "WebGL"};
    return NAMES;
}

const char* platformKindName(PlatformKind kind) {
    auto names = velmoraEnumNames(kind);
    auto i = static_cast<size_t>(kind);
    return i < names.size() ? names[i] : "Unknown";
}

PlatformKind buildPlatformKind() {
#if defined(__EMSCRIPTEN__)
    return PlatformKind::WebGL;
#elif defined(__ANDROID__)
    return PlatformKind::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return PlatformKind::IPhone;
#else
    return PlatformKind::MacOS;
#endif
#elif defined(_WIN32)
    return PlatformKind::Windows;
#else
    return PlatformKind::Linux;
#endif
}

}  // namespace velmora
