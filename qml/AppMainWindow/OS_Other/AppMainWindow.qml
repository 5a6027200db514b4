import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import AppSettings 1.0

// The main window's base: a framed window that keeps its geometry in the "window" settings group.
// While it is not maximised every move or resize is stored; maximising keeps the geometry from before.
ApplicationWindow {
    id: appWindow
    objectName: "appMainWindow"

    enum State { Normal = 0, Maximazed = 1, LeftHalfed = 2, RightHalfed = 3 }

    readonly property int borderWidth: 0
    readonly property int contentWidth: width - 2 * borderWidth
    readonly property int contentHeight: height - 2 * borderWidth
    readonly property int contentX: 0
    readonly property int contentY: 0

    property int previousX: 0
    property int previousY: 0
    property int previousWidth: 0
    property int previousHeight: 0

    // The screen's area; tests give their own.
    property int availableDesktopWidth: Screen.desktopAvailableWidth
    property int availableDesktopHeight: Screen.desktopAvailableHeight
    property bool geometryReady: false

    minimumWidth: availableDesktopWidth / 2
    minimumHeight: availableDesktopHeight / 2


    function storeGeometry(name, previousName, value) {
        if (!geometryReady || visibility === Window.Maximized)
            return
        appWindow[previousName] = AppSettings[name]
        AppSettings[name] = value
    }

    onXChanged: storeGeometry("windowX", "previousX", x)
    onYChanged: storeGeometry("windowY", "previousY", y)
    onWidthChanged: storeGeometry("windowWidth", "previousWidth", width)
    onHeightChanged: storeGeometry("windowHeight", "previousHeight", height)

    onVisibilityChanged: {
        if (!geometryReady || visibility === Window.Hidden || visibility === Window.Minimized)
            return
        const state = visibility === Window.Maximized ? Qt.WindowMaximized : Qt.WindowNoState
        AppSettings.windowState = state
        if (state === Qt.WindowMaximized) {
            AppSettings.windowX = previousX
            AppSettings.windowY = previousY
            AppSettings.windowWidth = previousWidth
            AppSettings.windowHeight = previousHeight
        }
    }

    // Places the window from the stored geometry, corrected into the available desktop area.
    function placeWindow() {
        const areaWidth = availableDesktopWidth
        const areaHeight = availableDesktopHeight
        if (AppSettings.windowWidth < 0 || AppSettings.windowHeight < 0) {
            AppSettings.windowWidth = Math.round(areaWidth * 4 / 5)
            AppSettings.windowHeight = Math.round(areaHeight * 4 / 5)
            AppSettings.windowX = Math.round((areaWidth - AppSettings.windowWidth) / 2)
            AppSettings.windowY = Math.round((areaHeight - AppSettings.windowHeight) / 2)
            if (areaWidth <= 1366 || areaHeight <= 768)
                AppSettings.windowState = Qt.WindowMaximized
        }
        AppSettings.windowWidth = Math.max(Math.min(AppSettings.windowWidth, maximumWidth), minimumWidth)
        AppSettings.windowHeight = Math.max(Math.min(AppSettings.windowHeight, maximumHeight), minimumHeight)
        if (AppSettings.windowX + AppSettings.windowWidth > areaWidth)
            AppSettings.windowX = areaWidth - AppSettings.windowWidth
        if (AppSettings.windowY + AppSettings.windowHeight > areaHeight)
            AppSettings.windowY = areaHeight - AppSettings.windowHeight
        if (AppSettings.windowX < 0)
            AppSettings.windowX = 0
        if (AppSettings.windowY < 30)
            AppSettings.windowY = 30
        x = AppSettings.windowX
        y = AppSettings.windowY
        width = AppSettings.windowWidth
        height = AppSettings.windowHeight
        previousX = x
        previousY = y
        previousWidth = width
        previousHeight = height
        if (AppSettings.windowState === Qt.WindowMaximized)
            showMaximized()
        else
            showNormal()
        geometryReady = true
    }

    Component.onCompleted: placeWindow()
}
