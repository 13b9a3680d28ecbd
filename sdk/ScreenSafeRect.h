#pragma once

namespace game {

/// The platform's answer to the safe-area action (1143), in pixels.
struct ScreenSafeRect {
    int width = 0;
    int height = 0;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;

    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("width", r.width);
        v("height", r.height);
        v("top", r.top);
        v("bottom", r.bottom);
        v("left", r.left);
        v("right", r.right);
    }
};

}  // namespace game
