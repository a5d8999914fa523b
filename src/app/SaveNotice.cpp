/*
 * Turns the store's save status into one UI item, a dark strip with centred text, or adds nothing
 * when there is no text. A failing save takes precedence over the store's own notice.
 */
#include "app/SaveNotice.h"

namespace velmora::app {
namespace {

constexpr float NOTICE_HEIGHT = 64;
constexpr float NOTICE_FONT_SIZE = 30;

}  // namespace

std::string saveNoticeText(const SaveStatus& status) {
    if (status.failing) return "Progress is not being saved: " + status.cause;
    return status.notice;
}

void addSaveNotice(const SaveStatus& status, FrameScene& frame) {
    const std::string text = saveNoticeText(status);
    if (text.empty()) return;
    // Half the strip's height in from LOGICAL_HEIGHT, so its outer edge lies exactly on it.
    const Vector2 center{LOGICAL_WIDTH / 2, LOGICAL_HEIGHT - NOTICE_HEIGHT / 2};
    const Vector2 size{LOGICAL_WIDTH, NOTICE_HEIGHT};
    UiItem item;
    item.hasRect = true;
    item.rect = UiRect{center, size, Color{0.1f, 0.1f, 0.1f, 0.8f}};
    item.hasText = true;
    item.text = UiText{center, size, text, NOTICE_FONT_SIZE, Color{1, 0.85f, 0.3f, 1}, UiAlign::Center};
    frame.ui.push_back(std::move(item));
}

}  // namespace velmora::app
