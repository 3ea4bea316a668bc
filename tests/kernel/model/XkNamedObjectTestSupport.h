// A small model for tests of named objects and the symbol table: a document
// owner with an undo history, and plain objects of any kind with a parent.
#pragma once

#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

// Records the objects announced to it.
class XkTestModelOwner : public XkModelOwner
{
public:
    // Benchmarks build large models without an undo history.
    explicit XkTestModelOwner(bool recordUndo = true)
        : m_Manager(m_Window, nullptr)
    {
        if (!recordUndo)
            m_Manager.Enable(false);
    }
    XkUndoManager& UndoManager() override { return m_Manager; }
    void OnNamedObjectCreated(XkNamedObject& object) override { created.append(&object); }
    void ShowWarning(const QString& text) override { warnings.append(text); }
    int UserMode() const override { return mode; }
    bool QualitativeMode() const override { return qualitative; }
    // Questions are recorded and answered from answers (the default once
    // they run out).
    Answer AskQuestion(const QString& text, bool withCancel, Answer defaultAnswer) override
    {
        questions.append(text);
        questionsWithCancel.append(withCancel);
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
    void OnLocaleInserted(const XkLocaleId& id) override { localesInserted.append(id.Language()); }
    void OnLocaleRemoved(const XkLocaleId& id) override { localesRemoved.append(id.Language()); }
    // The built-in names files live in the test's own folders.
    QString FileNameOfBuiltInNames(const QString& code) const override
    {
        return QStringLiteral("%1/Translations/builtin_%2.xml").arg(userFolder, code);
    }
    QString FileNameOfOriginalBuiltInNames(const QString& code) const override
    {
        return QStringLiteral("%1/Translations/builtin_%2.xml").arg(shippedFolder, code);
    }

    // Saving in older store versions: the version the document came from,
    // and the refusal to write equations (none when empty).
    unsigned FileVersion() const override { return fileVersion; }
    bool AllowEquationsSave(QString& reason, bool) override
    {
        ++equationsAsked;
        if (equationsRefusal.isEmpty())
            return true;
        reason = equationsRefusal;
        return false;
    }

    QList<XkNamedObject*> created;
    QStringList questions;
    QList<bool> questionsWithCancel;
    QList<Answer> answers;
    QStringList warnings;
    int mode = 0;
    bool qualitative = false;
    unsigned fileVersion = 99;
    QString equationsRefusal;
    int equationsAsked = 0;
    QStringList localesInserted;
    QStringList localesRemoved;
    QString userFolder;
    QString shippedFolder;

private:
    XkNullUndoWindow m_Window;
    XkUndoManager m_Manager;
};

// An object of any kind under any parent, announced when made.
class XkTestObject : public XkNamedObject
{
public:
    XkTestObject(XkModel& model, int kind, XkNamedObject* parent, quint32 flags = 0, int predefinedId = -1)
        : XkNamedObject(model, flags, predefinedId, 0)
        , m_Kind(kind)
        , m_Parent(parent)
    {
        model.SymbolTable().ObjectListInsert(*this);
        WhenCreated();
    }
    ~XkTestObject() override { WhenDestroyed(); }

    int ObjectType() const override { return m_Kind; }
    XkNamedObject* Parent() const override { return m_Parent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_Parent = parent; }
    QString Tag() const override { return QStringLiteral("test"); }
    bool RawCanDelete() const override { return canDelete; }
    bool CanBecomeParent() const override { return canBecomeParent; }
    bool HasDefinitionText() const override { return definitionText; }
    bool RawCanSetDefinitionText() const override { return definitionText; }
    XkNamedObject* ComponentSourcePtr() const override { return componentSource; }

    bool canDelete = true;
    bool canBecomeParent = true;
    bool definitionText = false;
    XkNamedObject* componentSource = nullptr;

private:
    int m_Kind;
    XkNamedObject* m_Parent;
};

// A document model with stand-ins of the submodels "model" and "globals"
// and no other predefined object; objects made through Make go with the
// model, as every named object does.
class XkTestNamedModel
{
public:
    XkTestNamedModel()
        : model(owner, directory, XkModel::NoPredefinedObjects())
        , table(model.SymbolTable())
        , english(*table.Locales().English())
        , neutral(*table.Locales().Neutral())
    {
        root = Make(XkNamedObject::SubmodelObject, nullptr, QStringLiteral("model"), XkNamedObject::c_PredefinedFlags,
            XkSymbolTable::c_ModelSubmodel);
        table.PredefinedSubmodel(XkSymbolTable::c_ModelSubmodel) = root;
        globals = Make(XkNamedObject::SubmodelObject, root, QStringLiteral("globals"), XkNamedObject::c_PredefinedFlags,
            XkSymbolTable::c_GlobalsSubmodel);
        table.PredefinedSubmodel(XkSymbolTable::c_GlobalsSubmodel) = globals;
    }
    ~XkTestNamedModel()
    {
        for (auto& object : objects)
            (void)object.release();
    }

    // An object with its name in English (none for an empty name).
    XkTestObject* Make(
        int kind, XkNamedObject* parent, const QString& name = QString(), quint32 flags = 0, int predefinedId = -1)
    {
        objects.push_back(std::make_unique<XkTestObject>(model, kind, parent, flags, predefinedId));
        XkTestObject* object = objects.back().get();
        if (!name.isEmpty())
            object->SetName(english, name);
        return object;
    }
    XkTestObject* Variable(XkNamedObject* parent, const QString& name)
    {
        return Make(XkNamedObject::VariableObject, parent, name);
    }
    XkObjectName English(const QString& text) const { return XkObjectName(english, text); }
    XkObjectName Neutral(const QString& text) const { return XkObjectName(neutral, text); }

    XkTestModelOwner owner;
    XkElementDirectory directory;
    XkModel model;
    XkSymbolTable& table;
    const XkLocaleInfo& english;
    const XkLocaleInfo& neutral;
    XkTestObject* root = nullptr;
    XkTestObject* globals = nullptr;
    std::vector<std::unique_ptr<XkTestObject>> objects;
};

// Counts the renames it hears; follows its source to a new object.
class XkTestNameSink : public XkNamedObjectSink
{
public:
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnNameChanged(bool byOther) override { (byOther ? renamedByOther : renamed)++; }
    bool OnSourceChanging(XkNamedObject&) override { return true; }

    int renamed = 0;
    int renamedByOther = 0;
};
