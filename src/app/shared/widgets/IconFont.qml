pragma Singleton
import QtQuick

// The Material icon font of Debian's fonts-material-design-icons-iconfont (scripts/deps.sh
// installs it), loaded once for every AppIcon.
QtObject {
    readonly property FontLoader loader: FontLoader {
        source: "file:///usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
    }
    readonly property string family: loader.status === FontLoader.Ready ? loader.font.family : "Material Icons"
}
