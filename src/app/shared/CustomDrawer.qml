import Qalvorin

// The staff drawer.
DrawerPanel {
    customer: false
}
