pragma Singleton
import QtQuick 2.15
import QtQuick.Controls.Universal 2.15
import AppSettings 1.0

// The colour palette of every page: a light and a dark palette chosen by AppSettings.themeIndex.
// The "on…" colours are set through Binding elements: QML reads "onX:" as a signal handler.
Item {
    id: appColors

    readonly property bool isLightColorTheme: AppSettings.themeIndex === AppSettings.Theme.Light
    readonly property int theme: isLightColorTheme ? Universal.Light : Universal.Dark
    property color primary: "#ff9100"
    property color primaryVariant: isLightColorTheme ? "#ff9100" : "#ff6f00"
    property color onPrimary
    property color secondary: isLightColorTheme ? "#8b9199" : "#4d4d4d"
    property color secondaryVariant: isLightColorTheme ? "#424c58" : "#111111"
    property color onSecondary
    property color onSecondaryInactive
    property color background: isLightColorTheme ? "#eaeaea" : "#111111"
    property color onBackground
    property color onBackgroundInactive
    property color surface: isLightColorTheme ? "#ffffff" : "#212121"
    property color onSurface
    property color onSurfaceInactive
    property color error: "#ff3d00"
    property color onError

    // The HSV value of the inactive grey: higher contrast moves it away from onSurface.
    function inactiveValue(light, contrast) {
        if (light)
            return contrast === AppSettings.EffectIconContrast.Low ? 0.55
                 : contrast === AppSettings.EffectIconContrast.Medium ? 0.65 : 0.75
        return contrast === AppSettings.EffectIconContrast.Low ? 0.60
             : contrast === AppSettings.EffectIconContrast.High ? 0.35 : 0.45
    }

    Binding { target: appColors; property: "onPrimary"; value: "#ffffff" }
    Binding { target: appColors; property: "onSecondary"; value: appColors.isLightColorTheme ? "#ffffff" : "#f0f0f0" }
    Binding { target: appColors; property: "onSecondaryInactive"; value: appColors.isLightColorTheme ? "#c5cdd8" : "#888888" }
    Binding { target: appColors; property: "onBackground"; value: appColors.isLightColorTheme ? "#30373f" : "#f0f0f0" }
    Binding { target: appColors; property: "onBackgroundInactive"; value: appColors.isLightColorTheme ? "#45505b" : "#c4c4c4" }
    Binding { target: appColors; property: "onSurface"; value: appColors.isLightColorTheme ? "#45505b" : "#e0e0e0" }
    Binding {
        target: appColors
        property: "onSurfaceInactive"
        value: Qt.hsva(0, 0, appColors.inactiveValue(appColors.isLightColorTheme, AppSettings.effectIconContrast), 1)
    }
    Binding { target: appColors; property: "onError"; value: "#fafafa" }
}
