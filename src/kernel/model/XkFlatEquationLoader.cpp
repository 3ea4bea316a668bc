// Reading a flat equations text into a model: the splitter hands over one
// equation at a time, and each becomes an object below the target, as if
// typed.
#include "kernel/language/XkFlatZarnEquationParser.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"

#include <QTextStream>

class XkSymbolTable::FlatEquationLoader : public XkFlatZarnEquationParser
{
public:
    FlatEquationLoader(QTextStream& stream, XkSymbolTable& table, XkNamedObject& target)
        : XkFlatZarnEquationParser(stream)
        , m_Table(table)
        , m_Target(target)
    { }
    QVector<XkNamedObject*> CreatedObjects() const { return m_Created; }

protected:
    // The splitter hands over the column of the equation's "=", which the
    // creation does not need.
    void Process(const QString& equation, unsigned int) override
    {
        const XkLocaleInfo* language = m_Table.Locales().Current();
        if (!language)
            return;
        XkNamedObject* created = nullptr;
        m_Target.CreateNamedObject(equation, *language, created, true);
        if (created)
            m_Created.append(created);
    }

private:
    XkSymbolTable& m_Table;
    XkNamedObject& m_Target;
    QVector<XkNamedObject*> m_Created;
};

QVector<XkNamedObject*> XkSymbolTable::LoadFlatEquations(QTextStream& stream, XkNamedObject& target)
{
    ++XkNamedObject::c_CloneNotificationSeq;
    FlatEquationLoader loader(stream, *this, target);
    loader.Parse();
    const QVector<XkNamedObject*> created = loader.CreatedObjects();
    // The instances of a component take the new definitions.
    const bool inComponent
        = target.ObjectType() == XkNamedObject::ComponentObject || target.TestFlag(XkNamedObject::c_ComponentChild);
    const XkLocaleInfo* language = Locales().Current();
    if (inComponent && language)
        for (XkNamedObject* object : created)
            if (XkDefinition* definition = object->DefinitionPtr())
                object->SynchronizeInstanceDefinitions(XkNotifySetTextFun(*definition, QString(), language, true));
    return created;
}
