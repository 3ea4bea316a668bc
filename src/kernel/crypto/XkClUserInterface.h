// What the key classes ask of the user: the application installs its
// message boxes and file dialog here; tests install their own answers.
#pragma once

#include <QString>

// Without an installed interface, warnings and information go to the log
// category "zarn.crypto", questions are answered No and file dialogs are
// cancelled, so that nothing is overwritten unasked.
class XkClUserInterface
{
public:
    virtual ~XkClUserInterface();

    // A warning box without parent: the text, a detailed text (none when
    // empty) and an OK button.
    virtual void Warning(const QString& text, const QString& detail) = 0;
    // An information box over the main window with an OK button.
    virtual void Information(const QString& title, const QString& text) = 0;
    // A question box over the main window with Yes and No, No the default;
    // true for Yes.
    virtual bool Question(const QString& title, const QString& text) = 0;
    // A save-file dialog starting in folder; empty text when cancelled.
    virtual QString SaveFileName(const QString& title, const QString& folder, const QString& filter) = 0;

    // The installed interface, or the logging default.
    static XkClUserInterface& Current();
    // Installs one (not owned); null restores the default. Returns the
    // previous one (null for the default).
    static XkClUserInterface* SetCurrent(XkClUserInterface* userInterface);
};
