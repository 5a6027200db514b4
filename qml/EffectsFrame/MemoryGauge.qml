import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import DeviceManager 1.0
import DrumManager 1.0
import EffectManager 1.0
import RadialBar 1.0

// The share of the pedal's memory that the selected effects take, and the count of files they make.
// A memory budget of 0 pages is not known yet (a pedal whose file system has not been read): the gauge
// then shows "?" and `known` is false, so no check can take a division by zero for a size.
Item {
    id: gauge

    readonly property var effectModel: EffectManager.effectModel
    readonly property bool normalMode: AppGlobalVariables.isNormalMode
    readonly property real budgetPages: normalMode ? DeviceManager.currentFsPageSizeOnline
                                                   : DeviceManager.currentFsPageSize
    readonly property real usedPages: effectModel ? (normalMode ? effectModel.checkedEffectsPageSizeOnline
                                                                : effectModel.checkedEffectsPageSize) : 0
    readonly property bool known: budgetPages > 0
    // In percent, one decimal; 0 while the budget is unknown.
    readonly property real value: known ? +(100 * usedPages / budgetPages).toFixed(1) : 0
    readonly property bool exceeded: known && value > 100

    readonly property int fileCount: {
        if (!effectModel)
            return 0
        if (normalMode)
            return effectModel.checkedEffectFilesCount + effectModel.otherFilesInFsCountOnline
                    + effectModel.dependenciesFilesCount
        var count = effectModel.checkedEffectFilesCount + DeviceManager.currentDeviceMetadataFilesCount
                + effectModel.dependenciesFilesCount
        if (AppSettings.writeDrums)
            count += DrumManager.drumsetFileCount(DeviceManager.currentDeviceDrumsetName)
        return count
    }
    readonly property bool fileLimitExceeded: fileCount > DeviceManager.currentDeviceMaxFilesInFs

    implicitWidth: 48

    RadialBar {
        id: radialBar
        objectName: "memoryGauge"
        anchors.fill: parent
        anchors.margins: 3
        dialType: RadialBar.FullDial
        dialWidth: 3
        startAngle: 180
        minValue: 0
        value: gauge.value
        suffixText: "%"
        showText: gauge.known
        textFont.pixelSize: 11
        textColor: AppColors.onSecondary
        foregroundColor: AppColors.isLightColorTheme ? Qt.darker(AppColors.secondary, 0.8)
                                                     : Qt.lighter(AppColors.secondary, 0.8)
        progressColor: gauge.value <= 100 ? AppColors.primary : AppColors.error
    }

    Label {
        objectName: "memoryUnknown"
        anchors.centerIn: parent
        visible: !gauge.known
        text: "?"
        font.pixelSize: 11
        color: AppColors.onSecondary
    }

    // Colour changes alone do not repaint the gauge, nor does hiding its text.
    Connections {
        target: AppSettings
        function onThemeIndexChanged() { radialBar.update() }
    }
    onKnownChanged: radialBar.update()
}
