// Small stand-ins for the layers above the undo framework: a main window, a
// model, selection records, a recording owner and a traceable unit.
#pragma once

#include "foundation/XkException.h"
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// Writes every notification it hears into a log, by name.
class RecordingOwner : public XkUndoManagerOwner
{
public:
    explicit RecordingOwner(QStringList* log = nullptr, XkModelServices* model = nullptr)
        : m_Log(log ? log : &m_OwnLog)
        , m_Model(model)
    { }

    void OnUndoStateRestorerCreated() override { m_Log->append(m_Prefix + "RestorerCreated"); }
    void OnUndoStateChange() override { m_Log->append(m_Prefix + "UndoStateChange"); }
    void OnTransactionClosing(bool changed) override
    {
        m_Log->append(m_Prefix + QStringLiteral("Closing(%1)").arg(changed ? "true" : "false"));
    }
    void OnTransactionOpening() override { m_Log->append(m_Prefix + "Opening"); }
    void OnBeginRollback() override { m_Log->append(m_Prefix + "BeginRollback"); }
    void OnEndRollback() override { m_Log->append(m_Prefix + "EndRollback"); }
    XkModelServices* Model() const override { return m_Model; }

    QStringList& Log() { return *m_Log; }
    void SetPrefix(const QString& prefix) { m_Prefix = prefix; }

private:
    QStringList m_OwnLog;
    QStringList* m_Log;
    XkModelServices* m_Model;
    QString m_Prefix;
};

// A model that logs its changes and linked inputs.
class FakeModel : public XkModelServices
{
public:
    class Change : public XkModelChange
    {
    public:
        Change(FakeModel& model, bool endFlag)
            : m_Model(model)
            , m_EndFlag(endFlag)
        {
            ++model.m_Nesting;
        }
        ~Change() override
        {
            if (!m_Ended)
                --m_Model.m_Nesting;
        }
        void End() override
        {
            m_Ended = true;
            --m_Model.m_Nesting;
            m_Model.m_Log.append(QStringLiteral("EndChange(%1)").arg(m_EndFlag ? "true" : "false"));
        }

    private:
        FakeModel& m_Model;
        bool m_EndFlag;
        bool m_Ended = false;
    };

    std::unique_ptr<XkModelChange> OpenLocalChange(bool endFlag, bool recorded, bool thirdFlag) override
    {
        m_Log.append(QStringLiteral("BeginChange(%1,%2,%3)")
                         .arg(endFlag ? "true" : "false", recorded ? "true" : "false", thirdFlag ? "true" : "false"));
        return std::make_unique<Change>(*this, endFlag);
    }
    void LinkInput(quint32 objectId, quint32 sourceId) override
    {
        m_Log.append(QStringLiteral("LinkInput(%1,%2)").arg(objectId).arg(sourceId));
    }

    QStringList m_Log;
    int m_Nesting = 0;
};

// A selection as a set of object pointers.
class FakeSelection : public XkSharedSelection
{
public:
    explicit FakeSelection(QSet<const XkSerializable*> objects = {})
        : m_Objects(std::move(objects))
    { }
    bool ContainsSelectable(const XkSerializable& object) const override { return m_Objects.contains(&object); }
    XkPtr<XkSharedSelection> CopyWithout(const XkSerializable& object) const override
    {
        QSet<const XkSerializable*> rest = m_Objects;
        rest.remove(&object);
        return XkPtr<XkSharedSelection>(new FakeSelection(rest));
    }

    QSet<const XkSerializable*> m_Objects;
};

// A selection record that logs its runs and registers its inverse like the
// shell's record does.
class FakeSelectionRecord : public XkSelectionRecord
{
public:
    FakeSelectionRecord(XkPtr<XkSharedSelection> selection, bool select, QStringList* log)
        : m_Selection(std::move(selection))
        , m_Select(select)
        , m_Log(log)
    { }
    void Do(XkUndoManager& manager) override
    {
        manager.Add(*new FakeSelectionRecord(m_Selection, !m_Select, m_Log));
        if (m_Log)
            m_Log->append(QStringLiteral("Select(%1,%2)").arg(Size()).arg(m_Select ? "true" : "false"));
    }
    bool HelperUnit() const override { return true; }
    void SetSelection(const XkPtr<XkSharedSelection>& selection) override { m_Selection = selection; }

    int Size() const
    {
        auto* fake = dynamic_cast<FakeSelection*>(m_Selection.Get());
        return fake ? fake->m_Objects.size() : 0;
    }
    bool Select() const { return m_Select; }

private:
    XkPtr<XkSharedSelection> m_Selection;
    bool m_Select;
    QStringList* m_Log;
};

// A drop-set record: a helper unit that re-registers itself inverted.
class FakeDropSetRecord : public XkCommand
{
public:
    explicit FakeDropSetRecord(bool endFlag)
        : m_EndFlag(endFlag)
    { }
    void Do(XkUndoManager& manager) override { manager.Add(*new FakeDropSetRecord(!m_EndFlag)); }
    bool HelperUnit() const override { return true; }
    bool m_EndFlag;
};

class FakeWindow : public XkUndoWindow
{
public:
    const XkUndoManager* DocumentUndoManager() const override { return m_MainManager; }
    XkModelServices* DocumentModel() const override { return m_Model; }
    XkPtr<XkUndoUnit> CreateDropSetRecord(bool endFlag) override
    {
        if (!m_HasView)
            return {};
        return XkPtr<XkUndoUnit>(new FakeDropSetRecord(endFlag));
    }
    XkPtr<XkSelectionRecord> CreateSelectionRecord(const XkPtr<XkSharedSelection>& selection, bool select) override
    {
        return XkPtr<XkSelectionRecord>(new FakeSelectionRecord(selection, select, m_SelectionLog));
    }
    void ProcessGalleryLoadIfGallery(XkSerializable& target) override { m_PastedInto.append(&target); }

    const XkUndoManager* m_MainManager = nullptr;
    XkModelServices* m_Model = nullptr;
    bool m_HasView = false;
    QStringList* m_SelectionLog = nullptr;
    QList<XkSerializable*> m_PastedInto;
};

// A unit named after its action; running it writes the name into the log
// and registers the unit of the opposite action ("A" and "~A").
class TraceUnit : public XkCommand
{
public:
    TraceUnit(QString name, QStringList* log, bool* destroyed = nullptr)
        : m_Name(std::move(name))
        , m_Log(log)
        , m_Destroyed(destroyed)
    { }
    ~TraceUnit() override
    {
        if (m_Destroyed)
            *m_Destroyed = true;
    }

    void Do(XkUndoManager& manager) override
    {
        if (m_Name == m_FailingName)
            throw XkUserException(QStringLiteral("%1 failed").arg(m_Name));
        m_Log->append(m_Name);
        auto* inverse = new TraceUnit(Inverse(m_Name), m_Log);
        inverse->m_FailingName = m_FailingName;
        manager.Add(*inverse);
    }
    QString GetDescription() const override { return m_Name; }

    static QString Inverse(const QString& name) { return name.startsWith('~') ? name.mid(1) : '~' + name; }

    QString m_Name;
    QStringList* m_Log;
    bool* m_Destroyed;
    // Running a unit of this name throws a user error, also in inverses.
    QString m_FailingName;
};
