import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Window 2.15
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppColors 1.0

// The main window's base: a framed window that keeps its geometry in the "window" settings group.
ApplicationWindow {
    id: appWindow
    objectName: "appMainWindow"
    title: AppGlobalVariables.appName + " " + AppGlobalVariables.appVersionShort
    minimumWidth: 800
    minimumHeight: 500
    width: 1200
    height: 760
    color: AppColors.background

    Universal.theme: AppColors.theme
    Universal.accent: AppColors.primary
    Universal.background: AppColors.background
    Universal.foreground: AppColors.onBackground

    property bool geometryRestored: false

    function restoreGeometry() {
        if (AppSettings.windowWidth >= minimumWidth && AppSettings.windowHeight >= minimumHeight) {
            width = AppSettings.windowWidth
            height = AppSettings.windowHeight
        }
        const screenWidth = Screen.desktopAvailableWidth
        const screenHeight = Screen.desktopAvailableHeight
        if (AppSettings.windowX >= 0 && AppSettings.windowY >= 0
                && AppSettings.windowX + 100 <= screenWidth && AppSettings.windowY + 100 <= screenHeight) {
            x = AppSettings.windowX
            y = AppSettings.windowY
        }
        if (AppSettings.windowState === Qt.WindowMaximized)
            visibility = Window.Maximized
        geometryRestored = true
    }

    function storeGeometry() {
        if (!geometryRestored)
            return
        AppSettings.windowState = appWindow.visibility === Window.Maximized ? Qt.WindowMaximized : Qt.WindowNoState
        if (appWindow.visibility === Window.Windowed) {
            AppSettings.windowX = x
            AppSettings.windowY = y
            AppSettings.windowWidth = width
            AppSettings.windowHeight = height
        }
    }

    onXChanged: storeGeometry()
    onYChanged: storeGeometry()
    onWidthChanged: storeGeometry()
    onHeightChanged: storeGeometry()
    onVisibilityChanged: storeGeometry()

    Component.onCompleted: restoreGeometry()
    onClosing: Qt.quit()
}
