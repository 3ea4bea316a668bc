// A whole model edited as a user drives it: objects made from typed lines,
// deleted, undone and redone, each step one transaction of the document.
#pragma once

#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkCreateNamedObject.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/units/XkUnitModelTestSupport.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <functional>

class XkModelEditingTest : public XkUnitModelTest
{
protected:
    XkModelEditingTest()
    {
        // Objects are made in design mode, where the submodel "model"
        // takes new children.
        owner.mode = DesignMode;
        Complete();
    }

    XkNamedObject& Root() { return *Table().PredefinedSubmodel(XkNamedSubmodel::ModelId); }
    XkUndoManager& Manager() { return model->UndoManager(); }

    // Runs the edit as one undoable step of the document, its model change
    // recorded with it; a failed step is rolled back. Answers the message of
    // the failure ("failed" when the transaction showed it), empty when none.
    QString Step(const std::function<void()>& edit)
    {
        class EditUnit : public XkUndoUnit
        {
        public:
            EditUnit(XkModel& model, const std::function<void()>& edit, QString& message)
                : m_Model(model)
                , m_Edit(edit)
                , m_Message(message)
            { }
            void Do(XkUndoManager&) override
            {
                try {
                    XkModel::LocalChange change(m_Model, false, true);
                    m_Edit();
                    change.End();
                } catch (const XkException& error) {
                    m_Message = error.Message();
                    throw;
                }
            }

        private:
            XkModel& m_Model;
            const std::function<void()>& m_Edit;
            QString& m_Message;
        };
        QString message;
        XkTransactionCloser closer(Manager());
        auto* transaction = new XkStandardTransaction(Manager(), QStringLiteral("Edit"));
        try {
            transaction->Execute(EditUnit(*model, edit, message));
        } catch (const XkException&) {
        }
        // A user error met inside was shown by the transaction, which failed.
        if (message.isEmpty() && !transaction->Succeeded())
            message = QStringLiteral("failed");
        return message;
    }
    XkNamedObject* Create(const QString& line, XkNamedObject* parent = nullptr)
    {
        XkNamedObject* created = nullptr;
        const QString failure
            = Step([&] { (parent ? *parent : Root()).CreateNamedObject(line, English(), created, false); });
        EXPECT_TRUE(failure.isEmpty()) << line.toStdString() << ": " << failure.toStdString();
        return created;
    }
    // An object of the tag made under the parent, as the diagram tools make
    // the kinds that no typed line names.
    XkNamedObject* CreateByTag(const QString& tag, XkNamedObject& parent, const QString& name)
    {
        XkSerializable* made = nullptr;
        Step([&] {
            XkTransaction* transaction = Manager().CurrentTransaction();
            transaction->Execute(XkCreateCommand(&made,
                XkPtr<XkRCreator>(new XkNamedObject::RNamedObjectCreator(*model, &parent, 0, -1)), tag));
            if (auto* object = dynamic_cast<XkNamedObject*>(made))
                object->SetName(English(), name);
        });
        return dynamic_cast<XkNamedObject*>(made);
    }
    // Sets the object's definition as typed, as one undoable step.
    QString Edit(XkNamedObject& object, const QString& text)
    {
        return Step([&] {
            Manager().CurrentTransaction()->Execute(XkSetAndParseTextCommand(object, text, English()));
        });
    }
    QString Delete(XkNamedObject& object)
    {
        return Step([&] { model->RegisterForCollectiveDestruction(object); });
    }
    // Undo and redo run the recorded model change again around them.
    void Undo() { Replay([this] { Manager().UndoTo(nullptr); }, "undo"); }
    void Redo() { Replay([this] { Manager().RedoTo(nullptr); }, "redo"); }
    void Replay(const std::function<void()>& run, const char* what)
    {
        try {
            run();
        } catch (const XkException& error) {
            ADD_FAILURE() << what << " failed: " << error.Message().toStdString();
        } catch (...) {
            ADD_FAILURE() << what << " failed";
        }
    }

    XkNamedObject* Find(const QString& name, XkNamedObject* scope = nullptr)
    {
        return Table().Find(XkObjectName(English(), name), scope ? scope : &Root(), false);
    }
    int CountOfUnknownObjects()
    {
        int count = 0;
        for (XkNamedObject* object = Table().FirstOfKind(XkNamedObject::UnknownObject); object;
             object = object->NextOfKind())
            ++count;
        return count;
    }
    // The value a variable holds after compilation, as displayed.
    QString Value(const QString& name)
    {
        XkNamedObject* object = Find(name);
        if (!object || object->ObjectType() != XkNamedObject::VariableObject)
            return QStringLiteral("<no variable>");
        const XkValue& value = object->CastToVariable().VariableDefinition().Value();
        return value.IsNull()
            ? QStringLiteral("<none>")
            : value.Text(English(), XkNameFormat::DisplayValueFormat(), XkNumberTemplate(), *object);
    }
};
