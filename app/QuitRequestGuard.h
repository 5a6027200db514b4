#pragma once

#include <QObject>

// A request to quit from outside the window (the system's Quit command, the end of a session) goes through
// the windows' own close, so the check for unsaved effect lists runs and can keep the program open.
// QGuiApplication does this by itself; QApplication, used where file dialogs need Qt Widgets, closes only
// widget windows and would quit past the check, dropping the user's edits.
class QuitRequestGuard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
