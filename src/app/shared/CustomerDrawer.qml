import Qalvorin

// The customer drawer.
DrawerPanel {
    customer: true
}
