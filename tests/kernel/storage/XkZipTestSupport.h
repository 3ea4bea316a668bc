// Helpers shared by the tests of protected packages.
#pragma once

#include "foundation/XkException.h"
#include "kernel/storage/XkZip.h"
#include "kernel/storage/XkZipUserInterface.h"

#include <QBuffer>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

inline std::string ZipProtectedMessage(const std::function<void()>& run)
{
    try {
        run();
    } catch (const XkException& error) {
        return error.Message().toStdString();
    }
    return "no error";
}

inline QByteArray ZipProtectedBytes(XkZip& zip)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    zip.Store(buffer);
    return buffer.data();
}

inline std::unique_ptr<XkZip> ZipProtectedRead(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return std::make_unique<XkZip>(buffer);
}

// Answers the package's questions from queued answers (a cancel when none is
// left) and records what was shown; installed for its lifetime.
class ZipTestUserInterface : public XkZipUserInterface
{
public:
    ZipTestUserInterface() { m_Previous = SetCurrent(this); }
    ~ZipTestUserInterface() override { SetCurrent(m_Previous); }

    QString GetPassword(const QString& title, const QString& label, bool& ok) override
    {
        prompts.append(title + " | " + label);
        ok = !passwords.isEmpty();
        return ok ? passwords.takeFirst() : QString();
    }
    bool GetLogin(const QString& title, const QString& text, QString& password, bool& storeInKeyChain) override
    {
        prompts.append(title + " | " + text);
        if (passwords.isEmpty())
            return false;
        password = passwords.takeFirst();
        storeInKeyChain = storeLogin;
        return true;
    }
    void Information(const QString& title, const QString& text) override { messages.append(title + " | " + text); }
    void Warning(const QString& title, const QString& text) override { messages.append(title + " | " + text); }
    bool WarningQuestion(const QString& title, const QString& text) override
    {
        messages.append(title + " | " + text);
        return answerYes;
    }

    QStringList passwords;
    bool storeLogin = false;
    bool answerYes = false;
    QStringList prompts;
    QStringList messages;

private:
    XkZipUserInterface* m_Previous = nullptr;
};
