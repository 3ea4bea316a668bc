// A model owner that records its callbacks, and small named objects with
// definitions, for the tests of the model.
#pragma once

#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNamedObject.h"

#include <QStringList>
#include <memory>

namespace XkModelTest {

// Records what the model tells it; answers the external-data question with
// AllowDeletion.
class FakeOwner : public XkModelOwner
{
public:
    FakeOwner()
        : Manager(Window, nullptr)
    {
        // Without recording, delete commands destroy objects at once.
        Manager.Enable(false);
    }
    XkUndoManager& UndoManager() override { return Manager; }
    void OnNamedObjectsChanged(bool created, bool changed, bool destroyed, bool parentChanged, bool renamed,
        bool errorStatusChanged, bool textChanged) override
    {
        Changes.append(
            QList<bool> { created, changed, destroyed, parentChanged, renamed, errorStatusChanged, textChanged });
    }
    bool AllowDestruction(const QString& message, const QStringList& names, const QString&) override
    {
        Messages.append(message);
        Names = names;
        return AllowDeletion;
    }
    void OnCurrencyStatusChange(bool) override { ++CurrencyStatusChanges; }
    void OnCodeRebuilt() override { ++CodeRebuilds; }
    bool RunCurrencyWizard() override
    {
        ++CurrencyWizards;
        return false;
    }
    void ShowInformation(const QString&, const QString& text) override { Informations.append(text); }

    XkNullUndoWindow Window;
    XkUndoManager Manager;
    QList<QList<bool>> Changes;
    QStringList Messages;
    QStringList Names;
    QStringList Informations;
    bool AllowDeletion = true;
    int CurrencyStatusChanges = 0;
    int CurrencyWizards = 0;
    int CodeRebuilds = 0;
};

// Counts the passes' calls.
class CountingDefinition : public XkDefinition
{
public:
    using XkDefinition::XkDefinition;
    void ParseUnparsedText() override { ++Parsed; }
    void Refresh() override { ++Compiled; }
    void BreakIfCircle() override { ++Broken; }
    // A definition with tokens (the compilation pass marks it deeply)
    // unless told otherwise.
    bool HasTokens() const override { return Tokens; }
    bool Tokens = true;
    XkDefinitionLocation Location() const override { return LocationValue; }

    int Parsed = 0;
    int Compiled = 0;
    int Broken = 0;
    XkDefinitionLocation LocationValue;
};

// A variable-like object with a definition and a fixed name.
class TestObject : public XkNamedObject
{
public:
    TestObject(XkModel& model, QString name, TestObject* parent = nullptr)
        : XkNamedObject(model, 0, -1, 0)
        , Def(*this)
        , m_Name(std::move(name))
        , m_Parent(parent)
    { }
    ~TestObject() override
    {
        // Destroyed directly, not through the model's deletion: the error
        // records and the checked list must let go of it here.
        if (XkModel* model = Model())
            model->ErrorInfo().Remove(this, true);
        WhenDestroyed();
    }
    int ObjectType() const override { return VariableObject; }
    QString Name() const override { return m_Name; }
    XkNamedObject* Parent() const override { return m_Parent; }
    bool HasDefinitionText() const override { return true; }
    XkDefinition* DefinitionPtr() override { return &Def; }
    const XkDefinition* DefinitionPtr() const override { return &Def; }
    QString Tag() const override { return QStringLiteral("TestObject"); }

    CountingDefinition Def;

private:
    QString m_Name;
    TestObject* m_Parent;
};

// A document's model: owner, directory, model built with create all false
// and the constructor's change ended; what the owner heard of the creation
// is forgotten.
struct ModelFixture
{
    ModelFixture()
        : Model(std::make_unique<XkModel>(Owner, Directory, false))
    {
        Model->EndChange(true);
        Owner.Changes.clear();
    }

    FakeOwner Owner;
    XkElementDirectory Directory;
    std::unique_ptr<XkModel> Model;
};

} // namespace XkModelTest
