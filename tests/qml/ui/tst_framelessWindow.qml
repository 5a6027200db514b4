import QtQuick 2.15
import QtTest 1.15
import AppSettings 1.0
import AppScreenInfo 1.0

// The frameless window of the other platform on the test screen (800 x 600): placement of a first run
// and of a position on no screen, maximising and restoring, and snapping at the screen's edges.
TestCase {
    name: "FramelessWindow"
    when: windowShown

    property var window: null

    function create(stored) {
        AppSettings.windowState = 0
        AppSettings.windowX = stored[0]
        AppSettings.windowY = stored[1]
        AppSettings.windowWidth = stored[2]
        AppSettings.windowHeight = stored[3]
        const component = Qt.createComponent("qrc:/qml/AppMainWindow/OS_Windows/AppMainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
    }

    function cleanup() {
        if (window)
            window.destroy()
        window = null
    }

    function geometry() {
        return [window.x, window.y, window.width, window.height]
    }

    function test_placement_data() {
        return [
            { tag: "first run", stored: [-1, -1, -1, -1], geometry: [80, 60, 640, 480] },
            { tag: "stored on the screen", stored: [10, 20, 500, 400], geometry: [10, 20, 500, 400] },
            { tag: "stored on no screen", stored: [-5000, 20, 500, 400], geometry: [80, 60, 640, 480] }
        ]
    }

    function test_placement(data) {
        create(data.stored)
        compare(geometry(), data.geometry)
        compare(window.borderWidth, 1)
        compare(window.contentY, 1 + 26)
    }

    function test_maximiseAndRestore() {
        create([10, 20, 500, 400])
        window.toggleMaximized()
        compare(AppSettings.windowState, 1)
        compare(geometry(), [AppScreenInfo.availableX, AppScreenInfo.availableY,
                             AppScreenInfo.availableWidth, AppScreenInfo.availableHeight])
        compare(window.borderWidth, 0)
        compare([AppSettings.windowX, AppSettings.windowWidth], [10, 500])
        window.toggleMaximized()
        compare(AppSettings.windowState, 0)
        compare(geometry(), [10, 20, 500, 400])
    }

    function test_snapping_data() {
        return [
            { tag: "top edge", point: Qt.point(300, 0), state: 1, geometry: [0, 0, 800, 600] },
            { tag: "left edge", point: Qt.point(0, 300), state: 2, geometry: [0, 0, 400, 600] },
            { tag: "right edge", point: Qt.point(799, 300), state: 3, geometry: [400, 0, 400, 600] },
            { tag: "inside", point: Qt.point(300, 300), state: 0, geometry: [10, 20, 500, 400] }
        ]
    }

    function test_snapping(data) {
        create([10, 20, 500, 400])
        window.snapAt(data.point)
        compare(AppSettings.windowState, data.state)
        compare(geometry(), data.geometry)
    }
}
