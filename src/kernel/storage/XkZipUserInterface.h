// What opening a protected package asks of the user, and the key server from
// which the user's own keys can be fetched: the application installs its
// dialogs and key-service client here; tests install their own answers.
#pragma once

#include <QString>

// Without an installed interface every question is cancelled and messages go
// to the log category "zarn.storage", so that nothing opens unasked.
class XkZipUserInterface
{
public:
    virtual ~XkZipUserInterface();

    // A modal text input over the active window, echoing the password as
    // dots, with an empty initial text; ok tells whether the user confirmed.
    virtual QString GetPassword(const QString& title, const QString& label, bool& ok) = 0;
    // The login dialog with a password field only and the choice to keep the
    // credentials in the keychain; false when the user cancelled.
    virtual bool GetLogin(const QString& title, const QString& text, QString& password, bool& storeInKeyChain) = 0;
    // An information box with an OK button.
    virtual void Information(const QString& title, const QString& text) = 0;
    // A warning box over the main window with an OK button.
    virtual void Warning(const QString& title, const QString& text) = 0;
    // A warning box over the main window with Yes and No, Yes the default;
    // true for Yes.
    virtual bool WarningQuestion(const QString& title, const QString& text) = 0;

    // The installed interface, or the cancelling default.
    static XkZipUserInterface& Current();
    // Installs one (not owned); null restores the default. Returns the
    // previous one (null for the default).
    static XkZipUserInterface* SetCurrent(XkZipUserInterface* userInterface);
};

// The key-service client's download of the user's own keys into the key
// manager. None is installed until the client exists; opening a package for
// which the user lacks a key then offers no download.
class XkKeyServer
{
public:
    virtual ~XkKeyServer();

    // The host named when the user is offered the download.
    virtual QString Host() const = 0;
    // Fetches the user's keys without asking for credentials and waits for
    // the reply; the client reports its own errors.
    virtual void DownloadMyKeys() = 0;

    // The installed client, or null.
    static XkKeyServer* Current();
    static XkKeyServer* SetCurrent(XkKeyServer* server);
};
