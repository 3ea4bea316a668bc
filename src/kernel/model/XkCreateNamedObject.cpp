// XkNamedObject: creating (or redefining) the object a typed line describes -
// its names, the kind decided by the first word or the content, the creation
// command, the flags and the definition text.
#include "kernel/model/XkCreateNamedObject.h"

#include "foundation/XkCommands.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedDiagram.h"
#include "kernel/model/XkNamedLabel.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/model/XkTemporaryObject.h"
#include "kernel/model/XkUnknown.h"
#include "kernel/scripting/XkScriptFun.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <new>
#include <utility>

namespace {
// The reserved words and built-in functions a typed line is read by.
enum CreateNamedObjectWord : int
{
    CreateLeftPar = 0,
    CreateRightPar = 1,
    CreateLeftBrace = 2,
    CreateLeftBracket = 4,
    CreateVariable = 12,
    CreateLabel = 13,
    CreateType = 14,
    CreateUnit = 15,
    CreateCurrency = 16,
    CreateSubmodel = 17,
    CreateComponent = 18,
    CreateParameter = 19,
    CreateTo = 21,
    CreateMinimise = 23,
    CreateKeyLast = 41, // "~": the last of the variable words from "minimise" on
    CreateOriginal = 45,
    CreateClone = 46,
    CreateTemplate = 47,
    CreateMutable = 49,
    CreateGrid = 51,
    CreateSubset = 52,
    CreateRedefine = 60,
    CreateScript = 62,
    CreateIntervals = 63,
    CreateFixpoints = 64,
    CreateStages = 69,
    CreateObjectList = 83,
};
constexpr int c_CreateAtFunction = 2;
constexpr int c_CreateToplevelFunction = 396;
constexpr int c_CreateLevelFunction = 397;

// The kind a typed line creates; the script function is a function object.
constexpr int c_CreateUndecided = -1;
constexpr int c_CreateRedefinition = -2;

int CreateKeywordOf(const XkToken& token)
{
    return XkTokens::KeywordId(token);
}

int CreateFunctionOf(const XkToken& token)
{
    const XkNamedObject* object = token.ObjectPtr();
    return object && object->ObjectType() == XkNamedObject::FunctionObject ? object->PredefinedId() : -1;
}

// Words whose first appearance outside parentheses makes the content a
// variable.
bool CreateIsVariableWord(int id)
{
    return id == CreateLeftBrace || id == CreateParameter || (id >= CreateMinimise && id <= CreateKeyLast && id != 33)
        || id == CreateGrid;
}

// The content rule: the first of the counted reserved words outside
// parentheses decides between a type and a variable; a definition that
// cannot be scanned makes a variable.
int CreateKindOfContent(const XkTokens& tokens, XkNamedObject& context)
{
    const QList<XkToken>& list = tokens.List();
    int depth = 0;
    for (const XkToken& token : list) {
        if (token.Type() == XkToken::EndToken)
            break;
        const int id = token.Rep() ? token.Rep()->PeekKeywordAndResolve(context) : -1;
        if (id < 0 || id >= CreateSubset)
            continue;
        if (id == CreateLeftPar) {
            ++depth;
            continue;
        }
        if (id == CreateRightPar) {
            if (depth > 0)
                --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (id == CreateLeftBracket || id == CreateTo)
            return XkNamedObject::TypeObject;
        if (CreateIsVariableWord(id))
            return XkNamedObject::VariableObject;
    }
    return XkNamedObject::VariableObject;
}

void CreateExecute(XkUndoManager& manager, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

// Objects are constructed in the storage an undelete hands over, else on
// the heap.
template <class Object, class... Arguments> XkNamedObject* CreateIn(void* storage, Arguments&&... arguments)
{
    return storage ? new (storage) Object(std::forward<Arguments>(arguments)...)
                   : new Object(std::forward<Arguments>(arguments)...);
}

QString CreateTr(const char* text)
{
    return QCoreApplication::translate("exception", text);
}
} // namespace

// -- The creator --------------------------------------------------------------------

XkNamedObject::RNamedObjectCreator::RNamedObjectCreator(
    XkModel& model, XkNamedObject* parent, unsigned int flags, int predefinedId)
    : m_Model(model)
    , m_pParent(parent)
    , m_Flags(flags)
    , m_PredefinedId(predefinedId)
{ }

QString XkNamedObject::RNamedObjectCreator::TagOfKind(int kind)
{
    switch (kind) {
    case VariableObject:
        return QStringLiteral("variable");
    case UnitObject:
        return QString::fromLatin1(XkNamedUnit::c_XkNamedUnitTag);
    case TypeObject:
        return QString::fromLatin1(XkNamedType::c_Tag);
    case ComponentObject:
        return QString::fromLatin1(XkNamedComponent::c_XkNamedComponentTag);
    case SubmodelObject:
        return QStringLiteral("XkNamedSubmodel");
    case LabelObject:
        return QString::fromLatin1(XkNamedLabel::c_XkNamedLabelTag);
    case FunctionObject:
        return QString::fromLatin1(XkScriptFun::c_XkScriptFunTag);
    default:
        return QString();
    }
}

XkSerializable* XkNamedObject::RNamedObjectCreator::Create(const QString& tag, XkDeserializeContext&, void* storage)
{
    XkModel& model = m_Model;
    XkNamedObject* parent = m_pParent;
    const quint32 flags = m_Flags;
    const int id = m_PredefinedId;
    if (tag == TagOfKind(VariableObject))
        return CreateIn<XkNamedVariable>(storage, model, parent, flags, id);
    if (tag == TagOfKind(UnitObject))
        return CreateIn<XkNamedUnit>(storage, model, parent, flags, id);
    if (tag == TagOfKind(TypeObject) && parent)
        return CreateIn<XkNamedType>(storage, *parent, flags, id);
    if (tag == TagOfKind(ComponentObject))
        return CreateIn<XkNamedComponent>(storage, model, parent, flags, id);
    if (tag == TagOfKind(SubmodelObject))
        return CreateIn<XkNamedSubmodel>(storage, model, parent, flags, id);
    if (tag == TagOfKind(LabelObject))
        return CreateIn<XkNamedLabel>(storage, model, parent, flags, id);
    if (tag == TagOfKind(FunctionObject))
        return CreateIn<XkScriptFun>(storage, model, parent, flags, id);
    if (tag == QLatin1String(XkNamedDiagram::c_XkNamedDiagramTag))
        return CreateIn<XkNamedDiagram>(storage, model, parent, flags, id);
    // An element is attached to its list by the list's own undo.
    if (tag == QLatin1String(XkNamedElement::c_Tag) && parent)
        return CreateIn<XkNamedElement>(storage, *parent, XkEnumeration::Indefinite, flags & ~c_LibraryImport, id);
    // An unknown object always lives under the submodel "model".
    if (tag == XkUnknownObject::c_Tag)
        return CreateIn<XkUnknownObject>(storage, model);
    // An index takes its parent only; the creation flags are not used.
    if (tag == QLatin1String(XkNamedIndex::c_XkNamedIndexTag) && parent)
        return CreateIn<XkNamedIndex>(storage, *parent);
    return nullptr;
}

// -- Typed lines ------------------------------------------------------------------------------

QString XkNamedObject::ScriptFunctionTemplate()
{
    return QStringLiteral("signatures=[/*signature*/];\n"
                          "function(args,ret) {\n"
                          "// Compile function\n"
                          "  /* statements */\n"
                          "  return function(/*arguments*/) {\n"
                          "  // Evaluate function\n"
                          "     /* statements */\n"
                          "     /* return expression */;\n"
                          "  }\n"
                          "}\n");
}

XkTypedLine XkReadTypedLine(XkNamedObject& self, const QString& text, const XkLocaleInfo& language)
{
    XkTypedLine line;
    XkModel& model = *self.Model();
    XkNamedObject* context = self.ObjectType() == XkNamedObject::TemporaryObject ? self.Parent() : &self;

    // 1. Names before "=".
    XkParser parser(text, language, &self);
    bool definitionFollows = false;
    line.names = parser.GetNamesBeforeDefinition(line.namesFound, definitionFollows);
    const int equalsStart = line.namesFound && definitionFollows ? parser.TokenStart() : 0;

    // 2. The kind, from the first word of the definition.
    int kind = c_CreateUndecided;
    QString emptyDefinition;
    int definitionStart = int(text.size());
    if (!definitionFollows) {
        kind = XkNamedObject::VariableObject;
    } else {
        const XkToken first = parser.GetToken(XkParserHints());
        const int wordStart = parser.TokenStart();
        int afterWord = parser.Position();
        // A dropped word takes the blanks after it along.
        while (afterWord < text.size() && text.at(afterWord).isSpace())
            ++afterWord;
        definitionStart = wordStart;
        // The token after the first word, read without resolving names.
        auto nextKeyword = [&]() {
            XkParser peek(text.mid(afterWord), language, &self);
            const XkToken next = peek.GetToken(KeepNames);
            return next.Rep() ? next.Rep()->PeekKeywordAndResolve(self) : -1;
        };
        const int keyword = CreateKeywordOf(first);
        const int function = CreateFunctionOf(first);
        switch (keyword) {
        case CreateRedefine:
            kind = c_CreateRedefinition;
            definitionStart = afterWord;
            break;
        case CreateUnit:
            kind = XkNamedObject::UnitObject;
            if (afterWord < text.size())
                definitionStart = afterWord;
            break;
        case CreateCurrency:
            kind = XkNamedObject::UnitObject;
            break;
        case CreateType:
            kind = XkNamedObject::TypeObject;
            if (nextKeyword() != CreateLeftPar)
                definitionStart = afterWord;
            break;
        case CreateComponent:
            kind = XkNamedObject::ComponentObject;
            definitionStart = afterWord;
            emptyDefinition = language.FormatKeyword(CreateOriginal, XkNameFormat::InputDefinitionFormat(), self);
            break;
        case CreateOriginal:
        case CreateClone:
            kind = XkNamedObject::ComponentObject;
            break;
        case CreateTemplate:
            kind = XkNamedObject::ComponentObject;
            line.isTemplate = true;
            break;
        case CreateSubmodel:
            kind = XkNamedObject::SubmodelObject;
            definitionStart = afterWord;
            break;
        case CreateLabel:
            kind = XkNamedObject::LabelObject;
            definitionStart = afterWord;
            break;
        case CreateLeftBracket:
        case CreateSubset:
        case CreateObjectList:
        case CreateIntervals:
        case CreateFixpoints:
        case CreateStages:
            kind = XkNamedObject::TypeObject;
            break;
        case CreateMutable:
            kind = nextKeyword() == CreateClone ? XkNamedObject::ComponentObject : XkNamedObject::VariableObject;
            break;
        case CreateVariable:
            kind = XkNamedObject::VariableObject;
            definitionStart = afterWord;
            break;
        case CreateScript:
            kind = XkNamedObject::FunctionObject;
            definitionStart = afterWord;
            break;
        default:
            if (function == c_CreateAtFunction)
                kind = XkNamedObject::UnitObject;
            else if (function == c_CreateToplevelFunction || function == c_CreateLevelFunction)
                kind = XkNamedObject::TypeObject;
            break;
        }
    }
    QString definition = text.mid(definitionStart);

    // 3. Redefinition: the first form of the given names that resolves.
    if (kind == c_CreateRedefinition) {
        for (const XkObjectNames& set : std::as_const(line.names)) {
            for (int form = 0; form < XkObjectNames::c_FormCount && !line.target; ++form) {
                const QString& formText = set.Text(XkNameForm(form));
                if (!formText.isEmpty())
                    line.target = model.SymbolTable().Find(XkObjectName(set.Language(), formText), context, false);
            }
            if (line.target)
                break;
        }
        if (!line.target)
            throw XkParser::Exception(
                text, CreateTr("Name %1 not found").arg(text.left(equalsStart).trimmed()), 0, equalsStart);
        kind = line.target->ObjectType();
    }

    // 4. The definition's tokens; the content rule where the kind is open.
    if (definitionFollows && !definition.trimmed().isEmpty()) {
        XkDefinition* scanDefinition = self.DefinitionPtr();
        std::unique_ptr<XkTemporaryObject> scratch;
        if (!scanDefinition && context) {
            scratch = std::make_unique<XkTemporaryObject>(*context);
            scanDefinition = &scratch->Definition();
        }
        if (scanDefinition) {
            XkParser reader(definition, language, &scanDefinition->Owner());
            XkTokens tokens(*scanDefinition);
            for (;;) {
                const XkToken token = reader.GetToken(XkParserHints(SignIsOperator) | KeepNames);
                tokens.Append(token);
                if (token.Type() == XkToken::EndToken)
                    break;
            }
            if (kind == c_CreateUndecided) {
                try {
                    kind = CreateKindOfContent(tokens, self);
                } catch (const XkException&) {
                    kind = XkNamedObject::VariableObject;
                }
            }
        }
    }
    line.kind = kind == c_CreateUndecided ? int(XkNamedObject::VariableObject) : kind;
    line.definition = definition.isEmpty() ? emptyDefinition : definition;
    return line;
}

QString XkTypedLineDefaultText(int kind, bool qualitative)
{
    if (kind == XkNamedObject::FunctionObject)
        return XkNamedObject::ScriptFunctionTemplate();
    // The reserved word "uses" with the English prefix reads the same in
    // every language.
    if (qualitative && kind == XkNamedObject::VariableObject)
        return QStringLiteral("_en_uses");
    return QChar(0x00AB) + XkDefinition::ExpressionText() + QChar(0x00BB);
}

void XkNamedObject::CreateNamedObject(
    const QString& text, const XkLocaleInfo& language, XkNamedObject*& created, bool deferParsing)
{
    created = nullptr;
    XkModel& model = *m_pModel;
    XkModel::LocalChange change(model, false, false, true);
    // The object made here is handed back only once the change has ended
    // and the transaction still succeeds: a failed step is rolled back with
    // the object, and the caller learns of it by the exception or the failed
    // transaction, never by a dead object.
    XkNamedObject* object = nullptr;
    const auto make = [&]() {
        XkNamedObject* context = ObjectType() == TemporaryObject ? Parent() : this;
        const XkTypedLine line = XkReadTypedLine(*this, text, language);
        XkNamedObject* const target = line.target;
        const int kind = line.kind;
        const bool namesFound = line.namesFound;
        const bool isTemplate = line.isTemplate;
        QString definition = line.definition;

        object = target;
        if (!object) {
            // 5. Flags.
            quint32 flags = 0;
            if (!namesFound)
                flags |= c_NeedsGeneratedName;
            if (isTemplate)
                flags |= c_Template;
            if (model.Owner().UserMode() == DesignMode)
                flags |= c_AutomaticLock | c_ChildrenLocked;

            // 6. The creation command under the context.
            QString reason;
            if (!context || !context->CanCreateChild(kind, reason))
                throw XkParser::Exception(text, reason, 0, int(text.size()));
            const QString tag = RNamedObjectCreator::TagOfKind(kind);
            if (tag.isEmpty())
                throw XkParser::Exception(
                    text, CreateTr("%1 cannot have children.").arg(context->Name()), 0, int(text.size()));
            XkSerializable* made = nullptr;
            CreateExecute(model.UndoManager(),
                new XkCreateCommand(&made, XkPtr<XkRCreator>(new RNamedObjectCreator(model, context, flags, -1)), tag));
            object = dynamic_cast<XkNamedObject*>(made);
            if (!object)
                return;
        }

        // 7. Completion.
        model.RegisterForCompilation(*object);
        object->SetFlag(c_TextToDecode, false);
        if (!target && namesFound)
            object->SetNames(line.names);
        if (!object->RawCanSetDefinitionText())
            return;
        if (definition.isEmpty())
            definition = XkTypedLineDefaultText(kind, model.Owner().QualitativeMode());
        XkDefinition& objectDefinition = object->Definition();
        if (deferParsing) {
            model.RegisterForParsing(*object);
            objectDefinition.SetUnparsedText(definition, language);
        } else if (kind == XkNamedObject::FunctionObject) {
            // A script that does not pass its check yet (the template, say)
            // is kept as written with the check's error recorded, for the
            // user to complete.
            try {
                XkDefinitionCommands::SetText(objectDefinition, model.UndoManager(), definition, &language, ParseInput);
            } catch (const XkParser::Exception&) {
                XkTokens tokens(objectDefinition);
                tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), definition, XkToken::TextToken));
                tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
                objectDefinition.SetTokens(tokens);
            }
        } else {
            XkDefinitionCommands::SetText(objectDefinition, model.UndoManager(), definition, &language, ParseInput);
        }
    };
    make();
    change.End();
    // A step that the transaction showed and refused (a name clash) leaves
    // the object to the transaction's rollback.
    const XkTransaction* transaction = model.UndoManager().CurrentTransaction();
    if (transaction && !transaction->Succeeded())
        return;
    created = object;
}

// -- Currencies ---------------------------------------------------------------------

XkNamedObject* XkModel::CreateCurrency(XkNamedObject& parent, const QString& code)
{
    XkSerializable* made = nullptr;
    CreateExecute(UndoManager(),
        new XkCreateCommand(&made, XkPtr<XkRCreator>(new XkNamedObject::RNamedObjectCreator(*this, &parent, 0, -1)),
            QString::fromLatin1(XkNamedUnit::c_XkNamedUnitTag)));
    auto* unit = dynamic_cast<XkNamedObject*>(made);
    if (!unit)
        return nullptr;
    XkSymbolTable::LocaleCollection& languages = SymbolTable().Locales();
    const XkLocaleInfo& neutral = *languages.Neutral();
    unit->SetNames(XkObjectNames(neutral, QString(), code, QString(), QString()));
    XkDefinitionCommands::SetText(
        unit->Definition(), UndoManager(), QStringLiteral("currency \"%1\"").arg(code), &neutral, ParseInput);
    // The locales that carry the currency: the first gives the English
    // name, each whose language the model holds its name and symbol there.
    bool first = true;
    for (XkLocale::CurrencyIterator locale = XkLocale::EnumCurrencies(code); !locale.AtEnd(); ++locale) {
        if (first) {
            unit->SetNames(XkObjectNames(*languages.English(), (*locale)->CurrencyEnglishName(), QString(), QString(),
                QString()));
            first = false;
        }
        if (XkLocaleInfo* language = languages.Find((*locale)->Id(), false)) {
            if (language != languages.English())
                unit->SetNames(XkObjectNames(*language, (*locale)->CurrencyName(), (*locale)->CurrencySymbol(),
                    QString(), QString()));
        }
    }
    return unit;
}
