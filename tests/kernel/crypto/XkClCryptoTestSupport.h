// Helpers shared by the tests of the key classes.
#pragma once

#include "foundation/XkException.h"

#include <QString>
#include <functional>
#include <string>

// The message of the exception a call throws, or "no error".
inline std::string ClMessage(const std::function<void()>& run)
{
    try {
        run();
    } catch (const XkException& error) {
        return error.Message().toStdString();
    }
    return "no error";
}

#include "kernel/crypto/XkClContext.h"

#include <QVector>

// Three keys made once for the whole test program (generating RSA keys is
// slow), open, with the passwords "password 0" to "password 2".
inline const QVector<XkPtr<XkClContext>>& ClTestKeys()
{
    static const QVector<XkPtr<XkClContext>> keys = [] {
        QVector<XkPtr<XkClContext>> made;
        for (int index = 0; index < 3; ++index) {
            XkPtr<XkClContext> key = new XkClContext(XkClContext::c_AlgorithmRsa);
            key->GenerateKey(QStringLiteral("."), QStringLiteral("Owner %1").arg(index),
                QStringLiteral("owner%1@example.org").arg(index), QStringLiteral("password %1").arg(index));
            made.append(key);
        }
        return made;
    }();
    return keys;
}

inline QString ClTestPassword(int index)
{
    return QStringLiteral("password %1").arg(index);
}

// A copy of a key as read from a key list: closed, both handles -1.
inline XkPtr<XkClContext> ClClosedCopy(const XkClContext& key)
{
    return new XkClContext(key.Id(), key.Owner(), key.Email(), key.Created(), key.Revoked(), key.KeysetData());
}

#include "kernel/crypto/XkClUserInterface.h"

#include <QStringList>

// Answers the key classes' questions in a test and records what they
// showed; installed for its lifetime.
class ClTestUserInterface : public XkClUserInterface
{
public:
    ClTestUserInterface() { m_Previous = SetCurrent(this); }
    ~ClTestUserInterface() override { SetCurrent(m_Previous); }

    void Warning(const QString& text, const QString& detail) override { warnings.append(text + " | " + detail); }
    void Information(const QString& title, const QString& text) override { information.append(title + " | " + text); }
    bool Question(const QString& title, const QString& text) override
    {
        questions.append(title + " | " + text);
        return answerYes;
    }
    QString SaveFileName(const QString&, const QString&, const QString& filter) override
    {
        filters.append(filter);
        return saveFileName;
    }

    QStringList warnings;
    QStringList information;
    QStringList questions;
    QStringList filters;
    bool answerYes = false;
    QString saveFileName;

private:
    XkClUserInterface* m_Previous = nullptr;
};
