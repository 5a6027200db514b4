import QtQuick 2.15
import QtTest 1.15
import AppGlobalVariables 1.0
import AppSettings 1.0
import EffectManager 1.0
import EffectProperty 1.0
import DeviceManager 1.0
import Translator 1.0
import IncubationWarnings 1.0
import "qrc:/qml/EffectsFrame"

// The effects frame over the real models of a tiny catalogue (MS-50G current): clicks on cards and
// cells, locks, the edited marks, the view keys and the scale, empty filters, the properties pop-up.
// No test may leave a view with a delegate whose build failed.
Item {
    id: root
    width: 1300
    height: 760

    EffectsFrame {
        id: frame
        anchors.fill: parent
        frameShown: true
    }

    TestCase {
        name: "EffectsFrame"
        when: windowShown

        readonly property int checkedRole: 265
        readonly property int lockedRole: 266
        readonly property int skipVersionRole: 292

        function initTestCase() {
            EffectProperty.parent = root
            AppGlobalVariables.currentDeviceIndex = 0 // MS-50G
            AppGlobalVariables.isNormalMode = false
        }

        function init() {
            IncubationWarnings.start()
            EffectProperty.close()
            EffectManager.filterTypeModel.setAllFilters(true)
            EffectManager.filterDeviceModel.setAllFilters(true)
            EffectManager.filterFilteredByTypeModel.updateAllFilters()
            const model = EffectManager.effectModel
            for (let row = 0; row < model.rowCount(); ++row) {
                model.setData(model.index(row, 0), false, lockedRole)
                model.setData(model.index(row, 0), false, checkedRole)
            }
            AppSettings.effectsView = AppSettings.EffectsView.GroupByType
            AppSettings.effectGroupScale = 0.8
            AppSettings.effectFlowScale = 0.8
            AppSettings.tableScale = 1
            frame.frameShown = true
            clearMarks()
            waitForRendering(frame)
        }

        function cleanup() {
            root.height = 760
            waitForRendering(frame)
            const messages = IncubationWarnings.stop()
            verify(messages.length === 0, "a view failed to build a delegate:\n" + messages.join("\n"))
        }

        function clearMarks() {
            AppGlobalVariables.currentEffectListEdited = false
            AppGlobalVariables.effectListEditedGen1 = false
            AppGlobalVariables.effectListEditedGen2 = false
        }

        function rowOf(name) {
            const model = EffectManager.effectModel
            for (let row = 0; row < model.rowCount(); ++row)
                if (model.data(model.index(row, 0), 257) === name)
                    return row
            fail("no row " + name)
        }

        function role(name, number) {
            const model = EffectManager.effectModel
            return model.data(model.index(rowOf(name), 0), number)
        }

        function setRole(name, number, value) {
            const model = EffectManager.effectModel
            model.setData(model.index(rowOf(name), 0), value, number)
        }

        function items(item, objectName, list) {
            if (item.objectName === objectName)
                list.push(item)
            for (let i = 0; i < item.children.length; ++i)
                items(item.children[i], objectName, list)
            if (item.contentItem && item.contentItem !== item && item.contentItem.parent !== item)
                items(item.contentItem, objectName, list)
            return list
        }

        function findCard(name) {
            const names = items(frame.effects, "effectName", [])
            for (const text of names)
                if (text.text === name && text.visible)
                    return text.parent
            return null
        }

        // The grouped view builds its cards over a few frames; a new grid is laid out before it is drawn.
        function card(name) {
            tryVerify(function() { return findCard(name) !== null }, 5000, "no card " + name)
            waitForRendering(frame)
            return findCard(name)
        }

        function childOf(item, objectName) {
            return items(item, objectName, [])[0]
        }

        function test_cardClicks_data() {
            return [
                { tag: "normal", name: "Echo", locked: false, toggles: true },
                { tag: "locked", name: "Echo", locked: true, toggles: false },
                { tag: "unavailable", name: "Bass", locked: false, toggles: false }
            ]
        }

        function test_cardClicks(data) {
            setRole(data.name, lockedRole, data.locked)
            clearMarks()
            const c = card(data.name)
            mouseClick(c, c.width / 2, c.height / 2)
            compare(role(data.name, checkedRole), data.toggles)
            compare(AppGlobalVariables.currentEffectListEdited, data.toggles)
            compare(AppGlobalVariables.effectListEditedGen1, data.toggles)
            compare(AppGlobalVariables.effectListEditedGen2, false)
        }

        // The lock button toggles the lock of an available effect, also a locked one, and is disabled
        // for an unavailable effect.
        function test_lockButton_data() {
            return [
                { tag: "available", name: "Echo", locked: false, after: true },
                { tag: "available and locked", name: "Echo", locked: true, after: false },
                { tag: "unavailable", name: "Bass", locked: false, after: false }
            ]
        }

        function test_lockButton(data) {
            setRole(data.name, lockedRole, data.locked)
            const button = childOf(card(data.name), "lockButton")
            mouseClick(button)
            compare(role(data.name, lockedRole), data.after)
        }

        // A change of another role than the selection or the lock leaves the list unedited.
        function test_editedMarksFollowCheckedAndLockedOnly() {
            setRole("Echo", skipVersionRole, true)
            compare(AppGlobalVariables.currentEffectListEdited, false)
            setRole("Echo", lockedRole, true)
            compare(AppGlobalVariables.currentEffectListEdited, true)
            clearMarks()
            EffectManager.filterDeviceModel.setAllFilters(false)
            EffectManager.filterDeviceModel.setAllFilters(true)
            compare(AppGlobalVariables.effectListEditedGen1, true)
            setRole("Echo", skipVersionRole, false)
        }

        function test_commonFilesMark() {
            compare(childOf(card("Comp"), "filesButton").text, "CMN\nDRV")
            compare(childOf(card("Echo"), "filesButton").visible, false)
        }

        function test_viewKeys_data() {
            return [
                { tag: "Ctrl+2 icons", key: Qt.Key_2, view: AppSettings.EffectsView.Flow, item: "effectsView" },
                { tag: "Ctrl+3 table", key: Qt.Key_3, view: AppSettings.EffectsView.Table, item: "effectsTableView" },
                { tag: "Ctrl+1 grouped", key: Qt.Key_1, view: AppSettings.EffectsView.GroupByType, item: "effectsGroupByTypeView", from: AppSettings.EffectsView.Table }
            ]
        }

        function test_viewKeys(data) {
            if (data.from !== undefined)
                AppSettings.effectsView = data.from
            keyClick(data.key, Qt.ControlModifier)
            compare(AppSettings.effectsView, data.view)
            tryCompare(frame.effects.loader, "status", Loader.Ready)
            compare(frame.effects.loader.item.objectName, data.item)
        }

        // A hidden frame's keys do nothing.
        function test_keysOfAHiddenFrame() {
            frame.frameShown = false
            keyClick(Qt.Key_3, Qt.ControlModifier)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(AppSettings.effectsView, AppSettings.EffectsView.GroupByType)
            compare(role("Echo", checkedRole), false)
            frame.frameShown = true
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(role("Echo", checkedRole), true)
            compare(role("Bass", checkedRole), false)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(role("Echo", checkedRole), false)
        }

        function test_wheelScale_data() {
            return [
                { tag: "up", view: AppSettings.EffectsView.GroupByType, key: "effectGroupScale", start: 1, up: true, result: 1.1 },
                { tag: "down", view: AppSettings.EffectsView.Flow, key: "effectFlowScale", start: 1, up: false, result: 0.9 },
                { tag: "up at the top", view: AppSettings.EffectsView.Table, key: "tableScale", start: 1.5, up: true, result: 1.5 },
                { tag: "down at the bottom", view: AppSettings.EffectsView.GroupByType, key: "effectGroupScale", start: 0.5, up: false, result: 0.5 }
            ]
        }

        function test_wheelScale(data) {
            AppSettings.effectsView = data.view
            AppSettings[data.key] = data.start
            const area = frame.effects
            mouseWheel(area, area.width / 2, area.height / 2, 0, data.up ? 120 : -120, Qt.NoButton, Qt.ControlModifier)
            compare(AppSettings[data.key], data.result)
            const slider = frame.bottomToolBar.scaleSlider
            fuzzyCompare(slider.value, data.result, 0.001)
            compare(childOf(frame.bottomToolBar, "scalePercent").text, Math.round(data.result * 100) + "%")
            // Without Ctrl the wheel scrolls and the scale stays.
            mouseWheel(area, area.width / 2, area.height / 2, 0, 120)
            compare(AppSettings[data.key], data.result)
        }

        function test_zoomKeys() {
            AppSettings.effectsView = AppSettings.EffectsView.Flow
            AppSettings.effectFlowScale = 1.4
            keySequence(StandardKey.ZoomIn)
            keySequence(StandardKey.ZoomIn)
            compare(AppSettings.effectFlowScale, 1.5)
            keySequence(StandardKey.ZoomOut)
            compare(AppSettings.effectFlowScale, 1.4)
        }

        // A grouped section is its band, its grid (ended by the one-pixel filler row) and 36 pixels, the
        // 12 between band and grid included: the next section's band follows 24 pixels after the grid.
        function test_groupedSectionHeights_data() {
            return [{ tag: "scale 0.8", scale: 0.8 }, { tag: "scale 1.5", scale: 1.5 }]
        }

        function test_groupedSectionHeights(data) {
            AppSettings.effectGroupScale = data.scale
            card("Echo")
            const sections = items(frame.effects.loader.item, "typeSection", []).filter(function(s) { return s.visible })
            verify(sections.length >= 2)
            for (const section of sections) {
                const band = childOf(section, "typeBand")
                const grid = childOf(section, "typeGrid")
                tryCompare(grid, "status", Loader.Ready)
                compare(grid.y, band.height + 12)
                fuzzyCompare(grid.item.implicitHeight, grid.height, 1, section.groupName + ": the grid's height as foreseen")
                compare(section.height, band.height + grid.height + 36, section.groupName)
            }
        }

        function test_noData_data() {
            return [
                { tag: "grouped", view: AppSettings.EffectsView.GroupByType },
                { tag: "icons", view: AppSettings.EffectsView.Flow },
                { tag: "table", view: AppSettings.EffectsView.Table }
            ]
        }

        function test_noData(data) {
            AppSettings.effectsView = data.view
            tryCompare(frame.effects.loader, "status", Loader.Ready)
            const text = childOf(frame.effects.loader.item, "noDataText")
            compare(text.visible, false)
            mouseClick(childOf(childOf(frame.filters, "typeButtons"), "noneButton"))
            tryCompare(text, "visible", true)
            compare(text.text, "No data to display. Check the filters")
            mouseClick(childOf(childOf(frame.filters, "typeButtons"), "allButton"))
            tryCompare(text, "visible", false)
        }

        // The file line follows the current list's file and its edited mark.
        function test_fileLine_data() {
            return [
                { tag: "untitled", file: "", edited: false, text: "File:  untitled" },
                { tag: "untitled, edited", file: "", edited: true, text: "File:  *untitled" },
                { tag: "a file", file: "file:///tmp/my.list.kva", edited: false, text: "File:  my" },
                { tag: "a file, edited", file: "file:///tmp/mylist.kva", edited: true, text: "File:  *mylist" }
            ]
        }

        function test_fileLine(data) {
            AppGlobalVariables.currentEffectListFile = data.file
            AppGlobalVariables.currentEffectListEdited = data.edited
            compare(childOf(frame.bottomToolBar, "fileNameText").text, data.text)
        }

        function test_pageCounter() {
            AppGlobalVariables.isNormalMode = false
            setRole("Echo", checkedRole, true)
            tryVerify(function() {
                return childOf(frame.bottomToolBar, "pageCounter").text
                        === "Effects/FS: " + EffectManager.effectModel.checkedEffectsPageSize + "/"
                        + DeviceManager.currentFsPageSize + " pages"
            })
            verify(EffectManager.effectModel.checkedEffectsPageSize > 0)
            compare(childOf(frame.bottomToolBar, "pendingText").visible, false)
        }

        // Another generation's model swaps the effect set, and the file line shows that generation's list.
        function test_generationSwitch() {
            AppGlobalVariables.effectListFileGen1 = "file:///tmp/first.kva"
            AppGlobalVariables.effectListEditedGen1 = false
            AppGlobalVariables.effectListFileGen2 = "file:///tmp/second.kva"
            AppGlobalVariables.effectListEditedGen2 = true
            AppGlobalVariables.currentDeviceIndex = DeviceManager.G3n
            tryCompare(AppGlobalVariables, "currentEffectGeneration", 2)
            compare(AppGlobalVariables.currentEffectListFile, "file:///tmp/second.kva")
            compare(AppGlobalVariables.currentEffectListEdited, true)
            compare(childOf(frame.bottomToolBar, "fileNameText").text, "File:  *second")
            waitForRendering(frame)
            verify(card("Dly"))
            AppGlobalVariables.currentDeviceIndex = DeviceManager.MS_50G
            tryCompare(AppGlobalVariables, "currentEffectGeneration", 1)
            compare(AppGlobalVariables.currentEffectListFile, "file:///tmp/first.kva")
            compare(AppGlobalVariables.currentEffectListEdited, false)
            waitForRendering(frame)
            verify(card("Echo"))
        }

        // The other generation's pedal plugged while the grouped view is still building its grids (all
        // of them just hidden by the type filters and shown again): its sections are dropped mid-build and
        // the other generation's built, with no build left running in a dropped section.
        function test_generationSwitchWhileGridsBuild_data() {
            return [
                { tag: "to the second generation", device: DeviceManager.G3n, generation: 2, name: "Dly" },
                { tag: "back to the first", device: DeviceManager.MS_50G, generation: 1, name: "Echo" }
            ]
        }

        function test_generationSwitchWhileGridsBuild(data) {
            // A list too short to show a card: every grid is built over the next frames.
            root.height = 60
            AppGlobalVariables.currentDeviceIndex = data.generation === 2 ? DeviceManager.MS_50G : DeviceManager.G3n
            tryCompare(AppGlobalVariables, "currentEffectGeneration", 3 - data.generation)
            waitForRendering(frame)
            EffectManager.filterTypeModel.setAllFilters(false)
            EffectManager.filterFilteredByTypeModel.updateAllFilters()
            EffectManager.filterTypeModel.setAllFilters(true)
            EffectManager.filterFilteredByTypeModel.updateAllFilters()
            const grids = items(frame.effects.loader.item, "typeGrid", [])
            verify(grids.some(function(grid) { return grid.status === Loader.Loading }), "no grid is being built")
            AppGlobalVariables.currentDeviceIndex = data.device
            compare(AppGlobalVariables.currentEffectGeneration, data.generation)
            verify(card(data.name))
        }

        // A checked effect with a newer version flagged shows the installed version in normal mode; a click
        // on the version toggles the skip flag and strikes the text out.
        function test_versionSkip() {
            AppSettings.checkForNewerVersionOfEffects = true
            setRole("Echo", checkedRole, true)
            AppGlobalVariables.isNormalMode = true
            setRole("Echo", 287, "0.90")       // versionInDevice
            setRole("Echo", 290, true)         // versionUpdateAvailable
            setRole("Echo", 300, EffectManager.NoneAction)
            compare(role("Echo", 300), EffectManager.NoneAction)
            const version = childOf(card("Echo"), "versionButton")
            compare(version.text, "0.90")
            compare(version.textStrikeout, false)
            mouseClick(version)
            compare(role("Echo", skipVersionRole), true)
            compare(version.textStrikeout, true)
            compare(role("Echo", checkedRole), true)
            mouseClick(version)
            compare(role("Echo", skipVersionRole), false)
            compare(version.textStrikeout, false)
            AppGlobalVariables.isNormalMode = false
            setRole("Echo", 290, false)
            compare(version.text, role("Echo", 297)) // currentEffectFileVersion outside normal mode
        }

        function test_propertiesFromACard() {
            EffectProperty.description = ""
            mouseClick(childOf(card("Comp"), "propertiesButton"))
            tryCompare(EffectProperty, "opened", true)
            compare(EffectProperty.name, "Comp")
            compare(EffectProperty.type, "Dynamics")
            compare(EffectProperty.from, "MS-50G")
            compare(EffectProperty.descriptionVisible, true)
        }

        function test_propertiesFromATableCell() {
            EffectProperty.description = "kept"
            AppSettings.effectsView = AppSettings.EffectsView.Table
            tryCompare(frame.effects.loader, "status", Loader.Ready)
            waitForRendering(frame)
            const lockCells = items(frame.effects.loader.item, "lockCell", [])
            verify(lockCells.length > 0)
            mouseClick(lockCells[0], 5, 5, Qt.RightButton)
            tryCompare(EffectProperty, "opened", true)
            compare(EffectProperty.descriptionVisible, false)
            compare(EffectProperty.description, "kept")
        }

        // In Russian the titles "Выбрать" and "Закрепить" are wider than their columns: they are shortened
        // inside them instead of running into the next title.
        function test_tableTitlesStayInTheirColumns() {
            Translator.setTranslation("ru_RU")
            try {
                AppSettings.effectsView = AppSettings.EffectsView.Table
                tryCompare(frame.effects.loader, "status", Loader.Ready)
                waitForRendering(frame)
                const titles = items(frame.effects.loader.item, "headerTitle", [])
                const texts = titles.map(function(title) { return title.text })
                verify(texts.indexOf("Выбрать") >= 0 && texts.indexOf("Закрепить") >= 0, texts.join(", "))
                let shortened = 0
                for (const title of titles) {
                    verify(title.x >= 0 && title.x + title.width <= title.parent.width,
                           title.text + ": " + title.width + " in " + title.parent.width)
                    if (title.truncated)
                        ++shortened
                }
                verify(shortened > 0, "no title needed shortening: the case shows nothing")
            } finally {
                Translator.setTranslation("en_EN")
            }
        }

        // Table cells: a locked row ignores left clicks except on its lock cell; an unavailable row's
        // lock cell ignores them too.
        function test_tableClicks_data() {
            return [
                { tag: "name cell", name: "Echo", cell: "textCell", locked: false, checked: true, lockedAfter: false },
                { tag: "name cell, locked", name: "Echo", cell: "textCell", locked: true, checked: false, lockedAfter: true },
                { tag: "lock cell", name: "Echo", cell: "lockCell", locked: false, checked: false, lockedAfter: true },
                { tag: "lock cell, locked", name: "Echo", cell: "lockCell", locked: true, checked: false, lockedAfter: false },
                { tag: "lock cell, unavailable", name: "Bass", cell: "lockCell", locked: false, checked: false, lockedAfter: false },
                { tag: "select cell", name: "Echo", cell: "selectCell", locked: false, checked: true, lockedAfter: false }
            ]
        }

        function test_tableClicks(data) {
            setRole(data.name, lockedRole, data.locked)
            AppSettings.effectsView = AppSettings.EffectsView.Table
            tryCompare(frame.effects.loader, "status", Loader.Ready)
            waitForRendering(frame)
            const cells = items(frame.effects.loader.item, data.cell, [])
            let target = null
            for (const cell of cells)
                if (cell.effect.name === data.name)
                    target = cell
            verify(target, "cell of " + data.name)
            mouseClick(target, 5, 5)
            compare(role(data.name, checkedRole), data.checked)
            compare(role(data.name, lockedRole), data.lockedAfter)
        }
    }
}
