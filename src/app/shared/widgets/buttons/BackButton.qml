import QtQuick
import Qalvorin

// The back arrow of a screen's header; it points the way back in the reading direction.
IconButton {
    iconName: "arrow_back"
    followsReadingDirection: true
    Accessible.name: Tr.t("back")
}
