// Built-in names files: the names of the predefined objects in one language,
// one UTF-8 XML file per language code, read, written and restored by the
// model's language collection.
#include "foundation/XkException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>

namespace {
QString BuiltInNamesTr(const char* text)
{
    return QCoreApplication::translate("QObject", text, "builtin name exception");
}

// One kind of predefined objects in the files: its id letter, its count
// and its array in the symbol table. Listed in the writer's order.
struct PredefinedKind
{
    QChar letter;
    int count;
    XkNamedObject* (*object)(const XkSymbolTable&, int);
};

const PredefinedKind c_Kinds[] = {
    { u'k', XkSymbolTable::c_PredefinedKeywords,
        [](const XkSymbolTable& t, int id) { return t.PredefinedKeyword(id); } },
    { u'f', XkSymbolTable::c_PredefinedFunctions,
        [](const XkSymbolTable& t, int id) { return t.PredefinedFunction(id); } },
    { u't', XkSymbolTable::c_PredefinedTypes, [](const XkSymbolTable& t, int id) { return t.PredefinedType(id); } },
    { u'd', XkSymbolTable::c_PredefinedDiagrams,
        [](const XkSymbolTable& t, int id) { return t.PredefinedDiagram(id); } },
    { u's', XkSymbolTable::c_PredefinedSubmodels,
        [](const XkSymbolTable& t, int id) { return t.PredefinedSubmodel(id); } },
    { u'e', XkSymbolTable::c_PredefinedElements,
        [](const XkSymbolTable& t, int id) { return t.PredefinedElement(id); } },
    { u'v', XkSymbolTable::c_PredefinedVariables,
        [](const XkSymbolTable& t, int id) { return t.PredefinedVariable(id); } },
    { u'u', XkSymbolTable::c_PredefinedUnits, [](const XkSymbolTable& t, int id) { return t.PredefinedUnit(id); } },
};

// The attribute of each name form 0 to 3.
const char* const c_FormAttributes[] = { "si", "shsi", "pl", "shpl" };

bool HasScenarios(const XkSymbolTable& table)
{
    return table.Model() && table.Model()->HasScenarios();
}

bool IsRootSubmodel(const XkNamedObject& object)
{
    return object.ObjectType() == XkNamedObject::SubmodelObject
        && object.PredefinedId() == XkSymbolTable::c_ModelSubmodel;
}

QString Escape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Reads one file's elements; a broken rule leaves its text in error.
class BuiltInNamesHandler
{
public:
    BuiltInNamesHandler(const XkLocaleInfo& language, XkSymbolTable& table)
        : m_pLanguage(&language)
        , m_pTable(&table)
    { }

    bool StartElement(const QXmlStreamReader& reader)
    {
        const QStringView element = reader.name();
        if (element == QLatin1String("name"))
            return Name(reader.attributes());
        if (element == QLatin1String("translation")) {
            const QString lan = reader.attributes().value(QLatin1String("lan")).toString();
            if (lan.isEmpty()) {
                m_Error = BuiltInNamesTr("Missing lan attribute.");
                return false;
            }
            if (lan != m_pLanguage->LanguageCode()) {
                m_Error = BuiltInNamesTr("Mismatched lan attribute %1.").arg(lan);
                return false;
            }
            return true;
        }
        m_Error = BuiltInNamesTr("Unexpected element %1.").arg(element.toString());
        return false;
    }
    const QString& ErrorString() const { return m_Error; }

private:
    bool Name(const QXmlStreamAttributes& attributes)
    {
        XkObjectNames names(*m_pLanguage, QString(), QString(), QString(), QString());
        QString id;
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringView name = attribute.name();
            if (name == QLatin1String("id")) {
                id = attribute.value().toString();
                continue;
            }
            int form = 0;
            while (form < 4 && name != QLatin1String(c_FormAttributes[form]))
                ++form;
            if (form == 4) {
                m_Error = BuiltInNamesTr("Unexpected attribute %1.").arg(name.toString());
                return false;
            }
            names.SetText(XkNameForm(form), attribute.value().toString());
        }
        if (id.isEmpty()) {
            m_Error = BuiltInNamesTr("Missing id attribute.");
            return false;
        }
        const PredefinedKind* kind = nullptr;
        int number = -1;
        if (id.size() >= 3 && id.at(1) == QLatin1Char('_')) {
            const QString digits = id.mid(2);
            const bool decimal = std::all_of(
                digits.cbegin(), digits.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
            bool ok = false;
            number = decimal ? digits.toInt(&ok) : -1;
            if (!ok)
                number = -1;
            for (const PredefinedKind& candidate : c_Kinds) {
                if (candidate.letter == id.at(0))
                    kind = &candidate;
            }
        }
        if (!kind || number < 0 || number >= kind->count) {
            m_Error = BuiltInNamesTr("Invalid id attribute %1.").arg(id);
            return false;
        }
        XkNamedObject* object = kind->object(*m_pTable, number);
        if (!object || !object->CanTranslate())
            return true;
        if (object->ObjectType() == XkNamedObject::DiagramObject && object->HasNames(*m_pLanguage))
            return true;
        if (IsRootSubmodel(*object) && HasScenarios(*m_pTable))
            return true;
        object->SetNames(names);
        return true;
    }

    const XkLocaleInfo* m_pLanguage;
    XkSymbolTable* m_pTable;
    QString m_Error;
};

// Writes the whole contents through a save file, so that a failed write
// leaves the previous file as it was.
bool WriteWhole(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(contents);
    return file.commit();
}
} // namespace

// -- Paths -------------------------------------------------------------------------------------

namespace {
// A language code read from a document names a file: only plain codes
// (2 to 8 ASCII letters, optionally "_" or "-" and a country part) may.
bool PlainLanguageCode(const QString& code)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z]{2,8}([_-][A-Za-z0-9]{2,8})?$"));
    return plain.match(code).hasMatch();
}

} // namespace

QString XkSymbolTable::LocaleCollection::BuiltInNamesPath(const QString& code) const
{
    if (!PlainLanguageCode(code) || !m_Table.m_pModel)
        return QString();
    return m_Table.m_pModel->Owner().FileNameOfBuiltInNames(code);
}

QString XkSymbolTable::LocaleCollection::OriginalBuiltInNamesPath(const QString& code) const
{
    if (!PlainLanguageCode(code) || !m_Table.m_pModel)
        return QString();
    return m_Table.m_pModel->Owner().FileNameOfOriginalBuiltInNames(code);
}

// -- Loading -------------------------------------------------------------------------------------

void XkSymbolTable::LocaleCollection::LoadBuiltInNames()
{
    for (XkLocaleInfo* entry : QVector<XkLocaleInfo*>(m_Entries)) {
        if (!LoadBuiltInNames(*entry))
            qDebug() << "Cannot load built-in names";
    }
}

bool XkSymbolTable::LocaleCollection::LoadBuiltInNames(const XkLocaleInfo& language)
{
    const QString code = language.LanguageCode();
    if (code.isEmpty() || code == QLatin1String("en"))
        return true;
    const QString path = BuiltInNamesPath(code);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    LoadBuiltInNames(file, language);
    return true;
}

void XkSymbolTable::LocaleCollection::LoadBuiltInNames(QIODevice& source, const XkLocaleInfo& language)
{
    RemoveBuiltInNames(language);
    BuiltInNamesHandler handler(language, m_Table);
    QXmlStreamReader reader(&source);
    auto fail = [&](const QString& message) {
        // Positions are counted from 1.
        throw XkUserException(
            BuiltInNamesTr("line %1, column %2: %3").arg(reader.lineNumber()).arg(reader.columnNumber() + 1).arg(message));
    };
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && !handler.StartElement(reader))
            fail(handler.ErrorString());
    }
    if (reader.hasError())
        fail(reader.errorString());
}

void XkSymbolTable::LocaleCollection::RemoveBuiltInNames(const XkLocaleInfo& language)
{
    const bool scenarios = HasScenarios(m_Table);
    for (const PredefinedKind& kind : c_Kinds) {
        // Diagrams keep their names across a reload.
        if (kind.letter == QLatin1Char('d'))
            continue;
        for (int id = 0; id < kind.count; ++id) {
            XkNamedObject* object = kind.object(m_Table, id);
            if (!object || object->PredefinedId() < 0 || !object->CanTranslate())
                continue;
            if (scenarios && IsRootSubmodel(*object))
                continue;
            for (const XkObjectNameAndForm& name : XkObjectNameList(object->Names())) {
                if (name.Name().LanguagePtr() == &language)
                    object->SetName(XkObjectNameAndForm(language, QString(), name.Form()), SkipConflict);
            }
        }
    }
}

// -- Storing ---------------------------------------------------------------------------------

void XkSymbolTable::LocaleCollection::StoreBuiltInNames() const
{
    for (const XkLocaleInfo* entry : m_Entries)
        StoreBuiltInNames(*entry);
}

void XkSymbolTable::LocaleCollection::StoreBuiltInNames(const XkLocaleInfo& language) const
{
    const QString code = language.LanguageCode();
    if (code.isEmpty() || code == QLatin1String("en"))
        return;
    const QString path = BuiltInNamesPath(code);
    if (path.isEmpty()) {
        qDebug() << "No built-in names file for the language code" << code;
        return;
    }
    if (QFileInfo::exists(path))
        Record(new RestoreBuiltInFileCommand(path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw XkUserException(BuiltInNamesTr("Cannot create file %1. (%2)").arg(path, file.errorString()));

    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    stream.setGenerateByteOrderMark(true);
    stream << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
              "<!DOCTYPE translation [\n"
              "\t<!-- The root ELEMENT: translation -->\n"
              "\t<!ELEMENT translation (name*)>\n"
              "\t<!-- Elements -->\n"
              "\t<!ELEMENT name EMPTY>\n"
              "\t<!-- Attributes -->\n"
              "\t<!ATTLIST translation lan CDATA #REQUIRED>\n"
              "\t<!ATTLIST name id ID #REQUIRED>\n"
              "\t<!ATTLIST name si CDATA #IMPLIED>\n"
              "\t<!ATTLIST name pl CDATA #IMPLIED>\n"
              "\t<!ATTLIST name shsi CDATA #IMPLIED>\n"
              "\t<!ATTLIST name shpl CDATA #IMPLIED>\n"
              "]>\n"
           << "<translation lan=\"" << code << "\">\n";
    for (const PredefinedKind& kind : c_Kinds) {
        for (int id = 0; id < kind.count; ++id) {
            const XkNamedObject* object = kind.object(m_Table, id);
            if (!object || object->PredefinedId() < 0)
                continue;
            bool started = false;
            for (const XkObjectNameAndForm& name : XkObjectNameList(object->Names())) {
                if (name.Name().LanguageCode(false) != code || name.Text().isEmpty()
                    || name.Form() > ShortPluralNameForm)
                    continue;
                if (!started) {
                    stream << "\t<name id=\"" << kind.letter << '_' << object->PredefinedId() << '"';
                    started = true;
                }
                stream << ' ' << c_FormAttributes[name.Form()] << "=\"" << Escape(name.Text()) << '"';
            }
            if (started)
                stream << "/>\n";
        }
    }
    stream << "</translation>\n";
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit())
        throw XkUserException(BuiltInNamesTr("Error writing file %1. (%2)").arg(path, file.errorString()));
}

// -- Restoring the shipped file ---------------------------------------------------------------

void XkSymbolTable::LocaleCollection::CopyOriginalBuiltInNameFile(const XkLocaleInfo& language)
{
    const QString code = language.LanguageCode();
    const QString shipped = OriginalBuiltInNamesPath(code);
    const QString copy = BuiltInNamesPath(code);
    if (shipped.isEmpty() || copy.isEmpty()) {
        qDebug() << "No built-in names file for the language code" << code;
        return;
    }
    const QFileInfo shippedInfo(shipped);
    if (!shippedInfo.exists() || !shippedInfo.permission(QFileDevice::ReadOwner))
        throw XkUserException(BuiltInNamesTr("Cannot read original file %1.").arg(shipped));
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        throw XkUserException(BuiltInNamesTr("Unable to remove file %1.").arg(copy));
    const QString folder = QFileInfo(copy).absolutePath();
    QDir().mkpath(folder);
    if (!QFile::copy(shipped, copy))
        throw XkUserException(BuiltInNamesTr("Unable to copy original file %1 to %2.").arg(shipped, folder));
}

void XkSymbolTable::LocaleCollection::RestoreBuiltInNames(const XkLocaleInfo& language)
{
    XkUndoManager* manager = Manager();
    if (!manager)
        return;
    const QString path = BuiltInNamesPath(language.LanguageCode());
    XkPtr<XkParentCommand> parent(new XkParentCommand(BuiltInNamesTr("restore builtin names")));
    manager->Open(*parent);
    try {
        if (!path.isEmpty())
            manager->Add(XkPtr<XkUndoUnit>(new RestoreBuiltInFileCommand(path)));
        CopyOriginalBuiltInNameFile(language);
        LoadBuiltInNames(language);
        manager->Close(*parent, true);
    } catch (...) {
        manager->Rollback(*parent);
        manager->Close(*parent, false);
        throw;
    }
}

XkSymbolTable::LocaleCollection::RestoreBuiltInFileCommand::RestoreBuiltInFileCommand(const QString& path)
    : m_Path(path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        m_Contents = file.readAll();
}

void XkSymbolTable::LocaleCollection::RestoreBuiltInFileCommand::Do(XkUndoManager& manager)
{
    XkPtr<XkUndoUnit> inverse(new RestoreBuiltInFileCommand(m_Path));
    if (!WriteWhole(m_Path, m_Contents))
        qDebug() << "Cannot restore" << m_Path;
    manager.Add(inverse);
}
