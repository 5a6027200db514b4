// Runner of the QML tests that meet Qt's dialogs as a desktop shows them: the runner is a QApplication,
// as the program is on a desktop, so the file and folder dialogs are Qt's widget dialogs, each made when
// it first opens. The program's own singletons, the real effect manager over a tiny catalogue (its folder
// helpers reach the test's own home) and the scripted job runner.
#include "support/ProgramQmlSetup.h"


#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>

#include <memory>
#include <vector>

// What the tests read of, and do to, the widget dialog shown, and the folders they need.
class DesktopHooks : public QObject
{
    Q_OBJECT

public:
    // The folder the file dialog shown shows, as a canonical path; empty while none is shown.
    Q_INVOKABLE QString shownFolder() const
    {
        QFileDialog *dialog = shownDialog();
        return dialog ? canonical(dialog->directory().absolutePath()) : QString();
    }

    // Types the path into the file name field of the dialog shown and accepts it, as a user does who
    // types a path without going to its folder.
    Q_INVOKABLE bool acceptTyped(const QString &path) const
    {
        QFileDialog *dialog = shownDialog();
        QLineEdit *edit = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit)
            return false;
        edit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
        return !dialog->isVisible();
    }

    Q_INVOKABLE void closeShownDialog() const
    {
        if (QFileDialog *dialog = shownDialog())
            dialog->reject();
    }

    Q_INVOKABLE static QString canonical(const QString &path) { return QFileInfo(path).canonicalFilePath(); }
    Q_INVOKABLE static QString workingFolder() { return canonical(QDir::currentPath()); }
    // The program's folder in the documents, where a dialog without a folder of its own opens.
    Q_INVOKABLE static QString documentsFolder()
    {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kelvara");
        QDir().mkpath(folder);
        return canonical(folder);
    }
    Q_INVOKABLE static QString urlOf(const QString &path) { return QUrl::fromLocalFile(path).toString(); }

    // A fresh folder holding the files named (sub-folders made as needed), as a canonical path; gone when
    // the run ends.
    Q_INVOKABLE QString makeFolder(const QStringList &files)
    {
        auto *folder = new QTemporaryDir();
        m_folders.emplace_back(folder);
        const QDir dir(folder->path());
        for (const QString &name : files) {
            dir.mkpath(QFileInfo(dir.filePath(name)).path());
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
        }
        return canonical(folder->path());
    }

private:
    static QFileDialog *shownDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;
};

class DesktopSetup : public ProgramQmlSetup
{
    Q_OBJECT

protected:
    void registerMore(QQmlEngine *engine) override
    {
        Q_UNUSED(engine)
        registerTestSingleton("DesktopHooks", &m_hooks);
    }

private:
    DesktopHooks m_hooks;
};

// The test runner makes a QApplication when it is asked for widgets.
int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    std::vector<char *> args(argv, argv + argc);
    char widgets[] = "-widgets";
    args.push_back(widgets);
    args.push_back(nullptr);
    DesktopSetup setup;
    return quick_test_main_with_setup(argc + 1, args.data(), "desktop", nullptr, &setup);
}

#include "DesktopSetup.moc"
