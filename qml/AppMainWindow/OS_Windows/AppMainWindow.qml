import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import AppSettings 1.0
import AppColors 1.0
import AppScreenInfo 1.0

// The frameless main window of the other platform: its own border, title bar and resize areas, the
// available area of its screen from AppScreenInfo, and snapping to maximised or half the screen when
// the title bar is dropped at the top, left or right edge.
ApplicationWindow {
    id: appWindow
    objectName: "appMainWindow"

    enum State { Normal = 0, Maximazed = 1, LeftHalfed = 2, RightHalfed = 3 }

    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowMinimizeButtonHint | Qt.WindowSystemMenuHint
    color: "transparent"

    readonly property int borderWidth: windowState === AppMainWindow.State.Normal ? 1 : 0
    readonly property int contentWidth: width - 2 * borderWidth
    readonly property int contentHeight: height - 2 * borderWidth - titleBar.height
    readonly property int contentX: borderWidth
    readonly property int contentY: borderWidth + titleBar.height

    property int windowState: AppSettings.windowState
    property int previousX: 0
    property int previousY: 0
    property int previousWidth: 0
    property int previousHeight: 0
    property bool geometryReady: false

    minimumWidth: AppScreenInfo.availableWidth / 2
    minimumHeight: AppScreenInfo.availableHeight / 2
    maximumWidth: AppScreenInfo.availableWidth
    maximumHeight: AppScreenInfo.availableHeight

    function storeNormalGeometry() {
        if (!geometryReady || windowState !== AppMainWindow.State.Normal)
            return
        previousX = AppSettings.windowX
        previousY = AppSettings.windowY
        previousWidth = AppSettings.windowWidth
        previousHeight = AppSettings.windowHeight
        AppSettings.windowX = x
        AppSettings.windowY = y
        AppSettings.windowWidth = width
        AppSettings.windowHeight = height
    }
    onXChanged: storeNormalGeometry()
    onYChanged: storeNormalGeometry()
    onWidthChanged: storeNormalGeometry()
    onHeightChanged: storeNormalGeometry()

    // Puts the window into a state and lays it out in the available area of its screen.
    function applyState(state) {
        windowState = state
        AppSettings.windowState = state
        const left = AppScreenInfo.availableX
        const top = AppScreenInfo.availableY
        const w = AppScreenInfo.availableWidth
        const h = AppScreenInfo.availableHeight
        geometryReady = false
        if (state === AppMainWindow.State.Maximazed) {
            x = left; y = top; width = w; height = h
        } else if (state === AppMainWindow.State.LeftHalfed) {
            x = left; y = top; width = Math.round(w / 2); height = h
        } else if (state === AppMainWindow.State.RightHalfed) {
            x = left + Math.round(w / 2); y = top; width = Math.round(w / 2); height = h
        } else {
            x = AppSettings.windowX; y = AppSettings.windowY
            width = AppSettings.windowWidth; height = AppSettings.windowHeight
        }
        geometryReady = true
    }

    function toggleMaximized() {
        applyState(windowState === AppMainWindow.State.Normal ? AppMainWindow.State.Maximazed
                                                              : AppMainWindow.State.Normal)
    }

    // A title bar dropped at an edge of the screen snaps the window there.
    function snapAt(point) {
        const left = AppScreenInfo.availableX
        const right = left + AppScreenInfo.availableWidth - 1
        let target = -1
        if (point.y <= AppScreenInfo.availableY + 1)
            target = AppMainWindow.State.Maximazed
        else if (point.x <= left + 1)
            target = AppMainWindow.State.LeftHalfed
        else if (point.x >= right - 1)
            target = AppMainWindow.State.RightHalfed
        if (target < 0)
            return
        snapCircle.x = point.x - appWindow.x - snapCircle.width / 2
        snapCircle.y = point.y - appWindow.y - snapCircle.height / 2
        snapAnimation.restart()
        applyState(target)
    }

    function placeWindow() {
        const start = AppScreenInfo.getWindowStartPosition(AppSettings.windowX, AppSettings.windowWidth)
        if (start < 0 || AppSettings.windowWidth < 0 || AppSettings.windowHeight < 0) {
            AppSettings.windowWidth = Math.round(AppScreenInfo.availableWidth * 4 / 5)
            AppSettings.windowHeight = Math.round(AppScreenInfo.availableHeight * 4 / 5)
            AppSettings.windowX = AppScreenInfo.availableX + Math.round((AppScreenInfo.availableWidth - AppSettings.windowWidth) / 2)
            AppSettings.windowY = AppScreenInfo.availableY + Math.round((AppScreenInfo.availableHeight - AppSettings.windowHeight) / 2)
        } else {
            AppScreenInfo.centerWindowPositionHor = start
        }
        previousX = AppSettings.windowX
        previousY = AppSettings.windowY
        previousWidth = AppSettings.windowWidth
        previousHeight = AppSettings.windowHeight
        applyState(AppSettings.windowState >= 0 && AppSettings.windowState <= 3 ? AppSettings.windowState
                                                                                : AppMainWindow.State.Normal)
        show()
    }

    Connections {
        target: AppScreenInfo
        function onGeometryChanged() { appWindow.applyState(appWindow.windowState) }
    }

    Component.onCompleted: placeWindow()

    Rectangle {
        id: border
        anchors.fill: parent
        color: AppColors.background
        border.width: appWindow.borderWidth
        border.color: {
            const base = AppColors.isLightColorTheme ? Qt.lighter(AppColors.onBackground) : Qt.darker(AppColors.onBackground)
            return Qt.rgba(base.r, base.g, base.b, appWindow.active ? 0.4 : 0.3)
        }
    }

    WindowTitleBar {
        id: titleBar
        x: appWindow.borderWidth
        y: appWindow.borderWidth
        width: appWindow.width - 2 * appWindow.borderWidth
        title: appWindow.title
        maximized: appWindow.windowState !== AppMainWindow.State.Normal
        onMinimizeRequested: appWindow.showMinimized()
        onMaximizeToggled: appWindow.toggleMaximized()
        onCloseRequested: appWindow.close()
        onMoveStarted: {
            if (appWindow.windowState !== AppMainWindow.State.Normal)
                appWindow.applyState(AppMainWindow.State.Normal)
            appWindow.startSystemMove()
        }
        onMoveEnded: appWindow.snapAt(screenPoint)
    }

    WindowResizeAreas {
        window: appWindow
        enabled: appWindow.windowState === AppMainWindow.State.Normal
        z: 10
    }

    Rectangle {
        id: snapCircle
        width: 80
        height: 80
        radius: 40
        color: "transparent"
        border.width: 3
        border.color: AppColors.primary
        opacity: 0
        z: 11
        ParallelAnimation {
            id: snapAnimation
            NumberAnimation { target: snapCircle; property: "opacity"; from: 1; to: 0; duration: 700 }
            NumberAnimation { target: snapCircle; property: "scale"; from: 0.2; to: 1.5; duration: 700 }
        }
    }
}
