import QtQuick 2.15
import QtTest 1.15
import AppDialog 1.0
import AppGlobalVariables 1.0
import DeviceManager 1.0
import DeviceModeDialog 1.0
import ThreadManager 1.0
import Translator 1.0
import UpdateMessageDialog 1.0
import UpdateProgramWindow 1.0
import WriteProgressWindow 1.0
import "qrc:/qml/Common"
import "qrc:/qml/Common/dialogs.js" as Dialogs
import "qrc:/qml/EffectsFrame"
import "qrc:/qml/ExperimentalFrame"

// Every dialog's buttons, and the file dialogs' titles, follow the language when it is switched, in both
// directions, whatever language the dialog was made in. An error shows an error's title in the language
// shown, whatever question came before it.
Item {
    id: root
    width: 900
    height: 600

    EffectsFileActions { id: fileActions }
    CheckerSave { id: checker }
    ImageWriter { id: imageWriter }
    YesNoQuestion { id: question }

    TestCase {
        name: "DialogLanguage"
        when: windowShown

        function initTestCase() {
            for (const popup of [AppDialog, DeviceModeDialog, UpdateMessageDialog, WriteProgressWindow])
                popup.parent = root
        }

        function cleanup() {
            Translator.setTranslation("en_EN")
            AppDialog.close()
            tryCompare(AppDialog, "visible", false)
            WriteProgressWindow.close()
            AppGlobalVariables.isDeviceConnected = false
        }

        // The text a button shows, not only the one it was given.
        function shownText(popup, objectName) {
            const button = findChild(popup.contentItem, objectName)
            verify(button, objectName)
            return button.contentItem.text
        }

        // Switches to Russian and back, checking each entry every time: { of, button or property, en, ru }.
        function checkBothLanguages(texts) {
            for (const language of ["ru_RU", "en_EN", "ru_RU"]) {
                verify(Translator.setTranslation(language), language)
                for (const entry of texts) {
                    const shown = entry.button !== undefined ? shownText(entry.of, entry.button)
                                                             : entry.of[entry.property]
                    compare(shown, language === "ru_RU" ? entry.ru : entry.en,
                            (entry.button || entry.property) + " in " + language)
                }
            }
        }

        function test_messageDialogButtons_data() {
            const B = AppDialog.Button
            const ok = { name: "Ok", en: "Ok", ru: "Ок" }
            const cancel = { name: "Cancel", en: "Cancel", ru: "Отмена" }
            return [
                { tag: "Ok", buttons: B.Ok, texts: [ok] },
                { tag: "Yes, No", buttons: B.Yes | B.No,
                  texts: [{ name: "Yes", en: "Yes", ru: "Да" }, { name: "No", en: "No", ru: "Нет" }] },
                { tag: "Save, Don't save, Cancel", buttons: B.Save | B.DontSave | B.Cancel,
                  texts: [{ name: "Save", en: "Save", ru: "Сохранить" },
                          { name: "DontSave", en: "Don't save", ru: "Не сохранять" }, cancel] },
                { tag: "Delete all, Cancel", buttons: B.DeleteAll | B.Cancel,
                  texts: [{ name: "DeleteAll", en: "Delete all", ru: "Удалить все" }, cancel] }
            ]
        }

        function test_messageDialogButtons(data) {
            AppDialog.icon = AppDialog.Icon.Question
            AppDialog.buttons = data.buttons
            AppDialog.message = "Save the list?"
            AppDialog.open()
            tryCompare(AppDialog, "opened", true)
            checkBothLanguages(data.texts.map(function(text) {
                return { of: AppDialog, button: "dialogButton" + text.name, en: text.en, ru: text.ru }
            }))
            for (const text of data.texts)
                verify(findChild(AppDialog.contentItem, "dialogButton" + text.name).visible, text.name)
        }

        function test_otherDialogs_data() {
            return [
                { tag: "mode dialog", texts: [{ of: DeviceModeDialog, button: "deviceModeOk", en: "Ok", ru: "Ок" }] },
                { tag: "update offer", texts: [
                    { of: UpdateMessageDialog, button: "updateButtonUpdate", en: "Update", ru: "Обновить" },
                    { of: UpdateMessageDialog, button: "updateButtonSkip", en: "Skip", ru: "Пропустить" },
                    { of: UpdateMessageDialog, button: "updateButtonCancel", en: "Cancel", ru: "Отмена" }] },
                { tag: "update download", texts: [
                    { of: UpdateProgramWindow, button: "updateProgramRun", en: "Update", ru: "Обновить" },
                    { of: UpdateProgramWindow, button: "updateProgramCancel", en: "Cancel", ru: "Отмена" }] }
            ]
        }

        function test_otherDialogs(data) {
            checkBothLanguages(data.texts)
        }

        function test_fileDialogTitles() {
            const saveAs = function(dialog) { return { of: dialog, property: "title", en: "Save as", ru: "Сохранить как" } }
            checkBothLanguages([
                { of: findChild(fileActions, "openListDialog"), property: "title", en: "Open", ru: "Открыть" },
                saveAs(findChild(fileActions, "saveAsListDialog")),
                saveAs(findChild(fileActions, "saveAndClearListDialog")),
                saveAs(checker.saveAsDialogGen1),
                saveAs(checker.saveAsDialogGen2)
            ])
        }

        function answerShown(button) {
            tryCompare(AppDialog, "opened", true)
            waitForRendering(AppDialog.contentItem)
            mouseClick(findChild(AppDialog.contentItem, "dialogButton" + button))
        }

        // A titled question is answered, then an error comes: from the firmware writer (the job's result),
        // from the pedal (its error signal, waiting for the question's answer), or from a caller that names
        // its own title. `title` null: the error's title in the language shown ("Error"), with Ok alone.
        function test_errorTitleAfterQuestion_data() {
            return [
                { tag: "firmware write fails", error: "write", title: null },
                { tag: "pedal error during a question", error: "pedal", title: null },
                { tag: "title named by the caller", error: "named", title: "Update error" }
            ]
        }

        function test_errorTitleAfterQuestion(data) {
            for (const language of ["en_EN", "ru_RU"]) {
                verify(Translator.setTranslation(language), language)
                if (data.error === "write") {
                    AppGlobalVariables.isDeviceConnected = true
                    AppGlobalVariables.currentDeviceIndex = DeviceManager.G1_Four
                    ThreadManager.reset()
                    ThreadManager.results = { writeFw: "Timeout expired" }
                    imageWriter.writeFw("file:///images/fw.bin", false)
                    compare(AppDialog.titleText, qsTranslate("ImageWriter", "Write firmware"))
                    answerShown("Yes")
                    compare(ThreadManager.jobCalls("writeFw").length, 1)
                } else {
                    question.ask("Save file", "Save the list?", null, null)
                    if (data.error === "pedal")
                        DeviceManager.midiError(0, "Timeout expired")
                    answerShown("No")
                    if (data.error === "named")
                        Dialogs.show(AppDialog, AppDialog.Icon.Error, AppDialog.Button.Ok, data.title, "Timeout expired")
                }
                tryCompare(AppDialog, "message", "Timeout expired")
                tryCompare(AppDialog, "opened", true)
                const error = language === "ru_RU" ? "Ошибка" : "Error"
                compare(findChild(AppDialog.contentItem, "dialogTitle").text, data.title || error, language)
                compare(AppDialog.icon, AppDialog.Icon.Error)
                compare(AppDialog.buttons, AppDialog.Button.Ok)
                verify(findChild(AppDialog.contentItem, "dialogButtonOk").visible)
                verify(!findChild(AppDialog.contentItem, "dialogButtonYes").visible)
                if (data.title === null) {
                    // The title follows the language while the error shows.
                    const other = language === "ru_RU" ? "en_EN" : "ru_RU"
                    verify(Translator.setTranslation(other))
                    compare(AppDialog.titleText, language === "ru_RU" ? "Error" : "Ошибка")
                }
                AppDialog.close()
                tryCompare(AppDialog, "visible", false)
            }
        }
    }
}
