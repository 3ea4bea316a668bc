// Dimension definitions and the dimension part of a variable definition:
// reading an entry (time marker, index name, operator, type expression),
// compiling it into the dimension's type, changing its kind, the index
// variable of the entry, and validating the dimensions built from all
// entries into the dimensions of the variable's value.
#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkCreateNamedObject.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableSparseCommands.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>
#include <new>

namespace {

using DimensionDefinitionKind = XkVariableDefinition::DimDefType;

constexpr int c_DimensionDefinitionEqualId = 114;
constexpr int c_DimensionDefinitionLessOrEqualId = 117;
constexpr int c_DimensionDefinitionHorizonType = 8;

// The kind an operator token sets; -1 when the token is no operator.
int DimensionDefinitionOperatorKind(const XkToken& token)
{
    switch (XkTokens::KeywordId(token)) {
    case XkKeywordIds::Identical:
        return XkVariableDefinition::DimAllElements;
    case XkKeywordIds::AssignLeft:
        return XkVariableDefinition::DimFirstAndFollowing;
    case XkKeywordIds::AssignRight:
        return XkVariableDefinition::DimLeadingAndLast;
    case XkKeywordIds::OldIn:
        return XkVariableDefinition::DimSparse;
    default:
        break;
    }
    const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
    if (object && object->ObjectType() == XkNamedObject::FunctionObject) {
        if (object->PredefinedId() == c_DimensionDefinitionEqualId)
            return XkVariableDefinition::DimEachElement;
        if (object->PredefinedId() == c_DimensionDefinitionLessOrEqualId)
            return XkVariableDefinition::DimSparse;
    }
    return -1;
}

bool DimensionDefinitionIsDataVariable(const XkNamedObject& owner)
{
    return owner.TestFlag(XkNamedObject::c_DataVariable);
}

bool DimensionDefinitionNormalMode(const XkModel* model)
{
    return model && model->UndoManager().Mode() == XkUndoManager::Normal;
}

XkNamedType* DimensionDefinitionHorizon(const XkModel* model)
{
    if (!model)
        return nullptr;
    XkNamedObject* object = model->SymbolTable().PredefinedType(c_DimensionDefinitionHorizonType);
    return object && object->ObjectType() == XkNamedObject::TypeObject ? static_cast<XkNamedType*>(object) : nullptr;
}

// Whether a sparse key written for the old type lies outside the new one:
// a type that is not compatible keeps no key; a countable type keeps the
// keys from its first to its last element.
class DimensionDefinitionKeyRange
{
public:
    DimensionDefinitionKeyRange(const XkType& old, const XkType& type)
    {
        if (!old.Compatible(type)) {
            m_RemovesAll = true;
        } else if (type.Countable() && type.Cardinality() > 0) {
            const bool inside = old.Countable() && !old.First()->CmpLt(*type.First())
                && !type.Last()->CmpLt(*old.Last());
            if (!inside) {
                m_Lowest = type.CreateElement(0);
                m_Highest = type.CreateElement(type.Cardinality() - 1);
            }
        }
    }
    bool RemovesNothing() const { return !m_RemovesAll && m_Lowest.IsNull(); }
    bool Removes(const XkValueElement& key) const
    {
        if (m_RemovesAll)
            return true;
        if (m_Lowest.IsNull() || key.IsNull())
            return false;
        return *key < *m_Lowest || !(*key <= *m_Highest);
    }

private:
    bool m_RemovesAll = false;
    XkValueElement m_Lowest;
    XkValueElement m_Highest;
};

QString DimensionDefinitionHorizonName(const XkNamedObject* horizon, const XkModel* model)
{
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!horizon || !language)
        return QStringLiteral("horizon");
    return model->SymbolTable().Name(*horizon, *language, XkNameFormat::InputDefinitionFormat(), nullptr, nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and plain answers

XkVariableDefinition::DimensionDefinition::~DimensionDefinition()
{
    try {
        if (m_pIndexVariable)
            m_pIndexVariable->Detach();
        SetFlag(Propagating, true);
        m_Tokens.Clear();
        ClearSources();
        WhenDestroyed();
    } catch (...) {
        qFatal("DimensionDefinition: failure while being destroyed");
    }
}

int XkVariableDefinition::DimensionDefinition::TimeModeOfMarker(int keywordId)
{
    switch (keywordId) {
    case XkKeywordIds::ImplicitTime: // "~": linear, hold, hold
        return 0xA1;
    case XkKeywordIds::BackHistory: // "~<"
        return 0x22;
    case XkKeywordIds::ForwardHistory: // "~>"
        return 0x83;
    case XkKeywordIds::DiscreteHistory: // "~="
        return 0x04;
    case XkKeywordIds::TildeSlash:
        return 0x61;
    case XkKeywordIds::TildeBar:
        return 0x21;
    case XkKeywordIds::SlashTilde:
        return 0x91;
    case XkKeywordIds::SlashTildeSlash:
        return 0x51;
    case XkKeywordIds::SlashTildeBar:
        return 0x11;
    case XkKeywordIds::BarTilde:
        return 0x81;
    case XkKeywordIds::BarTildeSlash:
        return 0x41;
    case XkKeywordIds::BarTildeBar:
        return 0x01;
    case XkKeywordIds::BarLess:
        return 0x02;
    case XkKeywordIds::GreaterBar:
        return 0x03;
    default:
        return 0;
    }
}

int XkVariableDefinition::DimensionDefinition::ElementDefinitionCount(int kind, int cardinality)
{
    switch (kind) {
    case DimEachElement:
    case DimSparse:
        return cardinality;
    case DimFirstAndFollowing:
    case DimLeadingAndLast:
        return 2;
    default:
        return 1;
    }
}

std::vector<int> XkVariableDefinition::DimensionDefinition::PreviousCounts(bool dataVariable) const
{
    const bool data = dataVariable || DimensionDefinitionIsDataVariable(Owner());
    std::vector<int> counts;
    for (const std::unique_ptr<DimensionDefinition>& dimension : Whole().DimensionPart().Definitions())
        counts.push_back(data ? 1 : dimension->ElementDefinitionCount());
    return counts;
}

void XkVariableDefinition::DimensionDefinition::MarkChanged()
{
    SetFlag(DefinitionChanged, true);
    Whole().SetFlag(DefinitionChanged, true);
    Whole().DimensionPart().SetFlag(DefinitionChanged, true);
}

bool XkVariableDefinition::DimensionDefinition::SameStructure(const DimensionDefinition& other) const
{
    if (m_Kind != other.m_Kind)
        return false;
    if (!m_Type || !other.m_Type)
        return !m_Type && !other.m_Type;
    return m_Type->HasSameElements(*other.m_Type);
}

XkDimension XkVariableDefinition::DimensionDefinition::Dimension() const
{
    if (m_Type)
        return XkDimension(*m_Type, m_pIndexVariable, false);
    const XkConstPtr<XkType> stand
        = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(m_LastValidCardinality));
    return XkDimension(*stand, m_pIndexVariable, false);
}

XkNamedObject* XkVariableDefinition::DimensionDefinition::DimDefObject() const
{
    const XkModel* model = Model();
    if (!model)
        return nullptr;
    const XkSymbolTable& table = model->SymbolTable();
    switch (m_Kind) {
    case DimAllElements:
        return table.PredefinedKeyword(XkKeywordIds::Identical);
    case DimFirstAndFollowing:
        return table.PredefinedKeyword(XkKeywordIds::AssignLeft);
    case DimLeadingAndLast:
        return table.PredefinedKeyword(XkKeywordIds::AssignRight);
    case DimSparse:
        return table.PredefinedFunction(c_DimensionDefinitionLessOrEqualId);
    default:
        return table.PredefinedFunction(c_DimensionDefinitionEqualId);
    }
}

XkNamedObject* XkVariableDefinition::DimensionDefinition::ObjectDefiningDimension() const
{
    if (!m_Type)
        return &Owner();
    if (const XkNamedObject* side = m_Type->LeftHandSidePtr())
        return const_cast<XkNamedObject*>(side);
    // A type without a left-hand side: follow entries that name one type
    // alone down to the last type named.
    XkNamedObject* result = &Owner();
    XkTokens tokens = m_Tokens;
    for (int depth = 0; depth < 64 && tokens.Count() == 2; ++depth) {
        const XkNamedObject* object = tokens.At(0).Type() == XkToken::NameToken ? tokens.At(0).ObjectPtr() : nullptr;
        if (!object || object->ObjectType() != XkNamedObject::TypeObject)
            break;
        auto* type = const_cast<XkNamedType*>(static_cast<const XkNamedType*>(object));
        result = type;
        tokens = type->TypeDefinition().GetTokens();
    }
    return result;
}

QString XkVariableDefinition::DimensionDefinition::DefinitionText(
    const XkLocaleInfo& language, const XkNameFormat& format) const
{
    return m_Tokens.IsNull() ? QString() : m_Tokens->AsText(language, format);
}

void XkVariableDefinition::DimensionDefinition::SetDefinitionText(const QString& text, const XkLocaleInfo& language)
{
    // The whole text is read before anything changes: a text that does not
    // read leaves the entry as it was and the failure reaches the caller.
    XkParser parser(text, language, &Owner());
    XkTokens tokens(*this);
    for (;;) {
        const XkToken token = parser.GetToken(ParserHint());
        tokens.Append(token);
        if (token.Type() == XkToken::EndToken)
            break;
    }
    SetDefinitionTokens(tokens);
}

void XkVariableDefinition::DimensionDefinition::SetDefinitionTokens(const XkTokens& tokens)
{
    m_Tokens = tokens;
    SetSources(m_Tokens);
    SetFlag(TokensChanged, true);
    BecomeDirty();
    BecomeClean(0);
}

void XkVariableDefinition::DimensionDefinition::SetSerializedText(const QString& text)
{
    RemoveErrorInfo();
    m_Tokens.Clear();
    ClearSources();
    m_Tokens = XkTokens(*this);
    m_Tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
}

bool XkVariableDefinition::DimensionDefinition::HasSerializedTokens() const
{
    return m_Tokens.Count() > 0 && m_Tokens.At(0).Type() == XkToken::SerializedToken;
}

void XkVariableDefinition::DimensionDefinition::ClearTokens()
{
    RemoveErrorInfo();
    m_Tokens.Clear();
    ClearSources();
}

void XkVariableDefinition::DimensionDefinition::OnDestruction()
{
    XkDefinition::OnDestruction();
    m_Tokens.Clear();
    ClearSources();
    if (XkModel* model = Model())
        DestroyNamedIndex(model->UndoManager());
    else
        m_pIndexVariable = nullptr;
}

void XkVariableDefinition::DimensionDefinition::SetDirtyTokensInvalidDeep()
{
    if (!IsDirty())
        return;
    SetFlag(Invalid, true);
    AddErrorInfo(XkDefinitionErrorInfo::CircularDefinition(this, XkSourceLocation(GetTokens().List())));
}

XkNamedObject* XkVariableDefinition::DimensionDefinition::FindIndex(const XkObjectName& name, bool exactOnly) const
{
    return Whole().DimensionPart().FindIndex(name, exactOnly);
}

// ---------------------------------------------------------------------------
// Index variable

XkNamedIndex* XkVariableDefinition::DimensionDefinition::CreateIndexVariable(bool refresh)
{
    XkModel* model = Model();
    if (!model)
        return nullptr;
    qDebug() << "AcquireIndexVariable" << Owner().DebugName();
    XkUndoManager& manager = model->UndoManager();
    XkSerializable* created = nullptr;
    XkPtr<XkRCreator> creator(new XkNamedObject::RNamedObjectCreator(*model, &Owner(), 0x300, -1));
    XkPtr<XkUndoUnit> create(
        new XkCreateCommand(&created, creator, QString::fromLatin1(XkNamedIndex::c_XkNamedIndexTag)));
    create->Do(manager);
    auto* index = dynamic_cast<XkNamedIndex*>(created);
    if (!index)
        return nullptr;
    // Outside a reading of the entry the new index makes the definition
    // refresh; while the entry is being read its tokens are not final yet.
    if (refresh)
        BecomeDirty();
    XkPtr<XkUndoUnit> bind(new XkNamedVariable::SetClearIndexCommand(Whole().Variable(), m_Index, index));
    bind->Do(manager);
    if (refresh)
        BecomeClean(DefinitionChanged);
    return index;
}

void XkVariableDefinition::DimensionDefinition::AcquireIndexVariable()
{
    if (!m_pIndexVariable)
        CreateIndexVariable(true);
}

XkNamedIndex* XkVariableDefinition::DimensionDefinition::SetIndexVariable(XkNamedIndex* index)
{
    XkNamedIndex* old = m_pIndexVariable;
    if (old == index)
        return nullptr;
    // Definitions that named the old index go on naming the dimension.
    if (old && index && DimensionDefinitionNormalMode(Model()))
        old->GetSinks().MoveSinks(*index);
    // The replaced index no longer belongs to this dimension.
    if (old && old->DimensionDefinitionPtr() == this)
        old->Bind(nullptr, old->DimensionNumber());
    m_pIndexVariable = index;
    return old;
}

void XkVariableDefinition::DimensionDefinition::DestroyNamedIndex(XkUndoManager& manager)
{
    if (!m_pIndexVariable)
        return;
    if (manager.Mode() == XkUndoManager::Normal) {
        XkPtr<XkUndoUnit> clear(new XkNamedVariable::SetClearIndexCommand(Whole().Variable(), m_Index, nullptr));
        clear->Do(manager);
    }
    m_pIndexVariable = nullptr;
}

void XkNamedVariable::SetClearIndexCommand::Do(XkUndoManager& manager)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    XkVariableDefinition::DimensionDefinition& dimension = definition.DimensionPart().AcquireAt(m_Dimension);
    manager.Add(XkPtr<XkUndoUnit>(
        new SetClearIndexCommand(m_Variable, m_Dimension, m_pIndex ? nullptr : dimension.IndexVariable())));
    if (m_pIndex) {
        m_pIndex->Bind(&dimension, m_Dimension);
        dimension.SetIndexVariable(m_pIndex);
    } else if (XkNamedIndex* current = dimension.IndexVariable()) {
        current->Detach();
    }
    dimension.SetFlag(XkDefinition::DefinitionChanged, true);
    definition.ElementPart().SetFlag(XkVariableDefinition::c_ValidateElements, true);
    definition.DimensionPart().SetFlag(XkVariableDefinition::c_ValidateDimensions, true);
}

// ---------------------------------------------------------------------------
// Writing back

void XkVariableDefinition::DimensionDefinition::GetIndexOpTokens(XkTokenlist& list) const
{
    if (!m_pIndexVariable && m_Kind == DimEachElement)
        return;
    if (m_pIndexVariable)
        list += XkToken(m_IndexWhiteSpace, *m_pIndexVariable, true);
    if (XkNamedObject* op = DimDefObject()) {
        // The sparse operator is written "<=" as typed, never in its short
        // form.
        XkToken::WhiteSpaceAndAttrib space = m_OperatorWhiteSpace;
        if (m_Kind == DimSparse)
            space.SetAttributes(space.Attributes() | XkToken::WhiteSpaceAndAttrib::c_ShortFormOff);
        list += XkToken(space, *op, false);
    }
}

void XkVariableDefinition::DimensionDefinition::GetTokensDeep(XkTokenlist& list) const
{
    GetIndexOpTokens(list);
    if (!m_Tokens.IsNull())
        list += m_Tokens;
}

// ---------------------------------------------------------------------------
// Reading an entry

void XkVariableDefinition::DimensionDefinition::SetTokens(const XkTokens& tokens)
{
    SetTokens(tokens, false);
}

void XkVariableDefinition::DimensionDefinition::SetTokens(const XkTokens& tokens, bool dataVariable)
{
    XkVariableDefinition& whole = Whole();
    XkModel* model = Model();
    const bool normal = DimensionDefinitionNormalMode(model);
    // 1-2: counts before the change, then a clean start.
    SetFlag(Parsed, true);
    const DimDefType oldKind = m_Kind;
    std::vector<int> previous;
    if (whole.DimensionPart().Count() > 0)
        previous = PreviousCounts(dataVariable);
    RemoveErrorInfo();
    ClearSources();
    SetFlag(TokensChanged, true);
    whole.SetFlag(TokensChanged, true);
    m_Kind = DimEachElement;

    // Own copy of the entry, its end token included.
    XkTokens work(*this);
    for (const XkToken& token : tokens.List())
        work.Append(token);
    if (work.IsEmpty() || work.List().last().Type() != XkToken::EndToken)
        work.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
    QList<XkToken>& list = work->GetTokens().List();
    // "old in" read as two names (names kept by the lexer) is one
    // operator: the first name becomes the reserved word, the second goes.
    const auto joinOldIn = [&](int at) {
        if (at + 1 >= int(list.size()) - 1 || list[at].Type() != XkToken::UnknownNameToken || !model)
            return;
        XkNamedObject* oldIn = model->SymbolTable().PredefinedKeyword(XkKeywordIds::OldIn);
        if (!oldIn)
            return;
        // The second name may have been bound to "in" already.
        QStringList seconds;
        const XkToken& second = list[at + 1];
        if (second.Type() == XkToken::UnknownNameToken)
            seconds.append(second.TokenText());
        else if (XkTokens::KeywordId(second) == XkKeywordIds::In)
            for (const XkObjectNameAndForm& name : second.ObjectPtr()->Names())
                seconds.append(name.Name().Text());
        for (const QString& text : seconds) {
            const QString joined = list[at].TokenText() + QLatin1Char(' ') + text;
            for (const XkObjectNameAndForm& name : oldIn->Names()) {
                if (name.Name().Text().compare(joined, Qt::CaseInsensitive) == 0) {
                    list[at] = XkToken(list[at].Space(), *oldIn, false);
                    list.removeAt(at + 1);
                    return;
                }
            }
        }
    };
    joinOldIn(0);
    joinOldIn(1);
    // The tokens before the end token.
    const int count = int(list.size()) - 1;
    const auto throwIfIn = [&](const XkToken& token) {
        if (XkTokens::KeywordId(token) == XkKeywordIds::In)
            ThrowUnexpected(XkSourceLocation(token), *token.ObjectPtr(), *this);
    };
    int removed = 0;
    bool nameKept = false;
    XkToken nameToken;
    bool hasIndexName = false;
    // 3: "name op ..." - token 1 decides.
    if (count > 1) {
        work->ResolveUnknownName(list[1], false);
        throwIfIn(list[1]);
        const int kind = DimensionDefinitionOperatorKind(list[1]);
        if (kind >= 0) {
            m_Kind = DimDefType(kind);
            const XkToken& first = list[0];
            if (first.Type() == XkToken::NameToken && first.ObjectPtr()
                && first.ObjectPtr()->ObjectType() == XkNamedObject::IndexObject) {
                // 5a: an existing index.
                auto* index = const_cast<XkNamedIndex*>(static_cast<const XkNamedIndex*>(first.ObjectPtr()));
                hasIndexName = true;
                if (!normal) {
                    index->Bind(this, m_Index);
                    SetIndexVariable(index);
                } else {
                    XkPtr<XkUndoUnit> bind(new XkNamedVariable::SetClearIndexCommand(whole.Variable(), m_Index, index));
                    bind->Do(model->UndoManager());
                }
            } else if (first.Type() == XkToken::UnknownNameToken) {
                // 5b: a new name.
                if (!normal) {
                    RemoveErrorInfo();
                    m_Tokens.Clear();
                    ClearSources();
                    m_pIndexVariable = nullptr;
                    MarkChanged();
                    return;
                }
                hasIndexName = true;
                if (!m_pIndexVariable)
                    CreateIndexVariable(false);
                nameKept = true;
                nameToken = first;
            }
            if (hasIndexName) {
                // 6: index name and operator go.
                m_IndexWhiteSpace = list[0].Space();
                m_OperatorWhiteSpace = list[1].Space();
                removed = 2;
            }
        }
    }
    // 4: an operator alone, or no operator.
    if (!hasIndexName && count > 0) {
        work->ResolveUnknownName(list[0], false);
        throwIfIn(list[0]);
        const int kind = DimensionDefinitionOperatorKind(list[0]);
        if (kind >= 0) {
            m_Kind = DimDefType(kind);
            m_OperatorWhiteSpace = list[0].Space();
            removed = 1;
        } else if (count > 1 && DimensionDefinitionOperatorKind(list[1]) >= 0) {
            // "x op type" where x names no index: the operator's kind holds
            // and nothing is removed.
            m_Kind = DimDefType(DimensionDefinitionOperatorKind(list[1]));
        }
    }
    if (removed > 0)
        work->RemoveProlog(removed);

    // 7: the entry lost its index name.
    if (!hasIndexName && m_pIndexVariable && normal) {
        XkNamedIndex* index = m_pIndexVariable;
        work->MakeUnknown(*index);
        AddDirtyMark();
        XkUndoManager& manager = model->UndoManager();
        XkPtr<XkUndoUnit> clear(new XkNamedVariable::SetClearIndexCommand(whole.Variable(), m_Index, nullptr));
        clear->Do(manager);
        XkPtr<XkUndoUnit> remove(new XkDeleteCommand(index, true));
        remove->Do(manager);
        RemoveDirtyMark();
        m_pIndexVariable = nullptr;
        MarkChanged();
    }

    // 8: the type expression.
    m_Tokens = work;
    SetFlag(TokensChanged, true);
    m_Tokens->ResolveUnknownNames(false);
    SetSources(m_Tokens);

    // 9: a new name names the index.
    if (nameKept && m_pIndexVariable) {
        const QList<XkObjectNames> names = nameToken.Rep()->Names();
        if (!names.isEmpty())
            m_pIndexVariable->SetNames(XkObjectNameList(names), ReportNameConflict);
    }

    // 10: a new kind re-shapes the element definitions; the flows keep
    // theirs, laid out by their own index operators.
    if (m_Kind != oldKind) {
        MarkChanged();
        if (!previous.empty()) {
            whole.ElementPart().OnExplicitDimensionChanged(whole, *this, previous);
            FlowsFollow(whole, m_LastValidCardinality);
        }
    }
}

// ---------------------------------------------------------------------------
// Kind

void XkVariableDefinition::DimensionDefinition::SetDimDef(DimDefType kind)
{
    if (kind == m_Kind)
        return;
    BecomeDirty();
    XkVariableDefinition& whole = Whole();
    XkModel* model = Model();
    const bool undoing = model && model->UndoManager().Mode() == XkUndoManager::Undoing;
    const bool data = DimensionDefinitionIsDataVariable(Owner());
    // The counts as the element definitions were made for, taken before the
    // kind changes: the element part converts from these to the new ones.
    const std::vector<int> previous = PreviousCounts(false);
    const DimDefType oldKind = m_Kind;
    m_Kind = kind;

    const XkDimensions dims = whole.DimensionPart().ValueDimensions();
    const int n = dims.IsEmpty() ? 0 : dims.Count();
    if (m_Index < n && (kind == DimSparse || oldKind == DimSparse) && !undoing) {
        const QVector<int> sparse = dims->SparsePositions();
        const int s = int(sparse.size());
        const XkType& type = dims->At(m_Index).Type();
        const int c = type.Cardinality();
        // This dimension's place among the sparse dimensions.
        int place = 0;
        while (place < s && sparse[place] < m_Index)
            ++place;
        const auto rebuilt = [&](bool sparseHere) {
            QVector<XkDimension> list;
            for (int i = 0; i < n; ++i) {
                const XkDimension& at = dims->At(i);
                list.append(XkDimension(at.Type(), at.NamedObject(), i == m_Index ? sparseHere : at.IsSparse()));
            }
            return XkDimensions(list);
        };
        XkDimensions next;
        if (kind == DimSparse) {
            next = rebuilt(true);
            XkDimensions::SparseOffsets keys(true);
            if (s == 0) {
                for (int e = 0; e < c; ++e) {
                    XkValueElements tuple(1);
                    tuple.Set(0, type.CreateElement(e));
                    keys.Unshared()->Insert(tuple);
                }
            } else if (!dims->Offsets().IsNull()) {
                for (const auto& [old, offset] : dims->Offsets()->Tuples()) {
                    (void)offset;
                    for (int e = 0; e < c; ++e) {
                        XkValueElements tuple(s + 1);
                        for (int k = 0, from = 0; k <= s; ++k)
                            tuple.Set(unsigned(k), k == place ? type.CreateElement(e) : old.At(from++));
                        keys.Unshared()->Insert(tuple);
                    }
                }
            }
            keys.Unshared()->UpdateOffsets();
            next.Unshared().SetKeys(keys);
        } else {
            // Leaving sparse: recording the keys for undo belongs to the
            // sparse commands.
            if (s > 1) {
                next = rebuilt(false);
                XkDimensions::SparseOffsets keys(true);
                if (!dims->Offsets().IsNull()) {
                    for (const auto& [old, offset] : dims->Offsets()->Tuples()) {
                        (void)offset;
                        XkValueElements tuple(s - 1);
                        for (int k = 0, to = 0; k < s; ++k)
                            if (k != place)
                                tuple.Set(unsigned(to++), old.At(k));
                        keys.Unshared()->Insert(tuple);
                    }
                }
                keys.Unshared()->UpdateOffsets();
                next.Unshared().SetKeys(keys);
            } else {
                QVector<XkDimension> list;
                for (int i = 0; i < n; ++i)
                    list.append(XkDimension(dims->At(i).Type(), dims->At(i).NamedObject(), false));
                next = XkDimensions(list);
            }
        }
        // The data stay unless the variable is a data variable.
        whole.SetValueDimensions(next, !data);
    }
    if (whole.DimensionPart().TestFlag(c_DimensionsMatched)) {
        whole.ElementPart().OnExplicitDimensionChanged(whole, *this, previous);
        FlowsFollow(whole, m_LastValidCardinality);
    }
    MarkChanged();
    BecomeClean(0);
}

// ---------------------------------------------------------------------------
// Compile

void XkVariableDefinition::DimensionDefinition::Refresh(XkVariableDefinition& definition)
{
    if (!IsDirty())
        Compile(definition);
    else
        definition.DimensionPart().SetFlag(c_ValidateDimensions, true);
}

void XkVariableDefinition::DimensionDefinition::Refresh()
{
    XkVariableDefinition& whole = Whole();
    Refresh(whole);
    if (TestFlag(DefinitionChanged)) {
        whole.SetFlag(c_RefreshParts, true);
        whole.ElementPart().SetFlag(c_ValidateElements, true);
    }
}

int XkVariableDefinition::DimensionDefinition::RemoveKeysOutside(
    XkVariableDefinition& definition, const XkType& old, const XkType& type)
{
    const DimensionDefinitionKeyRange range(old, type);
    const XkDimensions& dimensions = definition.DimensionPart().ValueDimensions();
    if (range.RemovesNothing() || !dimensions.Get() || !dimensions->IsSparse())
        return 0;
    const QVector<int>& sparse = dimensions->SparsePositions();
    const int place = int(sparse.indexOf(m_Index));
    if (place < 0)
        return 0;
    // The tuples are read before any goes: each removal renumbers the rest.
    QList<XkValueElements> outside;
    const XkDimensions::SparseOffsets::RSparseOffsets& offsets = *dimensions->Offsets();
    for (int k = 0; k < offsets.Count(); ++k) {
        const XkValueElements& tuple = offsets.TupleAt(k);
        if (place < tuple.Count() && range.Removes(tuple.At(place)))
            outside.append(tuple);
    }
    XkUndoManager& manager = Model()->UndoManager();
    XkNamedVariable& variable = definition.Variable();
    for (const XkValueElements& tuple : outside)
        XkVarUndoCmd::RemoveSparseCommand(variable, tuple).Do(manager);
    return int(outside.size());
}

void XkVariableDefinition::DimensionDefinition::Validate(XkVariableDefinition& definition)
{
    if (!IsDirty())
        Compile(definition);
}

void XkVariableDefinition::DimensionDefinition::CompileFailed()
{
    XkVariableDefinition& whole = Whole();
    const bool invalidChanged = TestFlag(Invalid) != TestFlag(InvalidBeforeDirty);
    if (invalidChanged || m_Type || whole.HasValueDimensions()) {
        MarkChanged();
        whole.ClearChunksAndValue();
        whole.DimensionPart().SetFlag(c_ValidateDimensions, true);
    }
    m_Type = nullptr;
}

void XkVariableDefinition::DimensionDefinition::Compile(XkVariableDefinition& definition)
{
    XkModel* model = Model();
    try {
        if (TestFlag(Invalid)) {
            CompileFailed();
            return;
        }
        RemoveErrorInfo();
        const int oldMode = m_TimeMode;
        XkTokens tokens = m_Tokens;
        if (tokens.IsEmpty())
            tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
        const XkToken* cursor = tokens.List().constData();
        const XkSourceLocation whole(tokens.List());

        // Time marker.
        int mode = TimeModeOfMarker(XkTokens::KeywordId(*cursor));
        XkNamedType* horizon = nullptr;
        if (mode != 0) {
            if (m_Index != 0)
                throw XkCompilerException(QCoreApplication::translate("Compile", "Explicit history must come first"),
                    XkSourceLocation(*cursor));
            horizon = DimensionDefinitionHorizon(model);
            if (horizon)
                AddSourceRestartIfDirty(horizon->TypeDefinition());
            if (!horizon || !horizon->WelldefinedStructure())
                throw XkCompilerException(
                    QCoreApplication::translate("exception", "Cannot validate time dimension against %1.")
                        .arg(DimensionDefinitionHorizonName(horizon, model)),
                    whole);
            ++cursor;
        }
        m_TimeMode = mode;
        if (mode != oldMode) {
            SetFlag(DefinitionChanged, true);
            if (mode == 0 || oldMode == 0) {
                definition.ClearChunksAndValue();
                definition.SetFlag(DefinitionChanged, true);
                definition.DimensionPart().SetValueDimensions(XkDimensions());
            }
            definition.PotentialDefinitionPropertyChange();
        }

        // The type.
        XkConstPtr<XkType> type
            = XkFunction::GetTypeExpr(*this, cursor, m_Kind != DimSparse, XkConstPtr<XkType>(), OwnCategory);
        if (!type || type->Family() == MixedFamily)
            ThrowMixedDimension(whole);
        if (cursor->Type() != XkToken::EndToken)
            ThrowTextPastEnd(XkSourceLocation(*cursor));
        if (mode != 0) {
            const XkType* time = horizon->TypeDefinition().TypePtr();
            if (time && !time->Compatible(*type)) {
                XkConstPtr<XkType> converted = type->TryStaticConvert(*time);
                if (!converted)
                    throw XkCompilerException(
                        QCoreApplication::translate("exception", "Explicit time dimension must be compatible with %1.")
                            .arg(DimensionDefinitionHorizonName(horizon, model)),
                        whole);
                type = converted;
            }
        }

        std::vector<int> previous = PreviousCounts(false);
        const bool adjust
            = definition.DimensionPart().TestFlag(c_DimensionsMatched) && DimensionDefinitionNormalMode(model);
        if (!m_Type || !(*m_Type == *type)) {
            if (adjust && m_Kind == DimSparse && m_Type && !DimensionDefinitionIsDataVariable(Owner())
                && !(m_Type->Family() == EnumerationFamily && type->Family() == EnumerationFamily)) {
                // List edits move the keys of list types on their own.
                const int removed = RemoveKeysOutside(definition, *m_Type, *type);
                if (size_t(m_Index) < previous.size()) {
                    int& count = previous[size_t(m_Index)];
                    count = m_Type->Compatible(*type) ? std::max(0, count - removed) : 0;
                }
            }
            m_Type = type;
            MarkChanged();
            definition.DimensionPart().SetFlag(c_ValidateDimensions, true);
        }
        const int oldCount = m_LastValidCardinality;
        if (DimensionDefinitionIsDataVariable(Owner()) || m_Kind != DimSparse)
            m_LastValidCardinality = type->Cardinality();
        if (adjust) {
            definition.ElementPart().OnExplicitDimensionChanged(definition, *this, previous);
            FlowsFollow(definition, oldCount);
        } else if (definition.DimensionPart().TestFlag(TokensDeepDirty) && size_t(m_Index) < previous.size())
            m_PreviousCount = previous[size_t(m_Index)];
        return;
    } catch (const XkCompilerException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), error.Location(), error.IsWarning()));
    } catch (const XkSystemException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), XkSourceLocation(GetTokens().List()), false));
    } catch (const XkRestartCompilationException&) {
        qDebug() << "Restart compilation";
        return;
    } catch (const XkException&) {
    } catch (const std::bad_alloc&) {
        AddErrorInfo(XkDefinitionErrorInfo(this, QCoreApplication::translate("exception", "Not enough memory"),
            XkSourceLocation(GetTokens().List()), false));
    } catch (...) {
        AddErrorInfo(
            XkDefinitionErrorInfo(this, QStringLiteral("System error: Unexpected error while compiling dimension"),
                XkSourceLocation(GetTokens().List()), false));
    }
    CompileFailed();
}

// ---------------------------------------------------------------------------
// Dependencies

void XkVariableDefinition::DimensionDefinition::ImplicitSinksBecomeDirty()
{
    Whole().DimensionPart().BecomeDirty();
}

void XkVariableDefinition::DimensionDefinition::ImplicitSinksBecomeClean(quint32 reasons)
{
    Whole().DimensionPart().BecomeClean(reasons);
}

void XkVariableDefinition::DimensionDefinition::VisitImplicitSinks(DefinitionVisitor& visitor, XkDefinition*)
{
    Whole().DimensionPart().VisitSinksAndSelf(visitor, this);
}

void XkVariableDefinition::DimensionDefinition::VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition*)
{
    Whole().DimensionPart().VisitSourcesAndSelf(visitor, this);
}

// ---------------------------------------------------------------------------
// Element part reacting to a changed dimension

void XkVariableDefinition::DimensionDefinition::FlowsFollow(XkVariableDefinition& definition, int oldCount)
{
    if (FlowDefinitions::RFlowDefinitions* flows = definition.Flows())
        flows->OnExplicitDimensionChanged(*this, oldCount);
}

void XkVariableDefinition::ElementDefinitions::OnExplicitDimensionChanged(
    XkVariableDefinition& definition, DimensionDefinition& dimension, const std::vector<int>& previousCounts)
{
    const int list = Owner().ObjectListIdx();
    if (m_Definitions.empty() && (list == LaterDestructionList || list == LaterScenarioDestructionList))
        return;
    if (definition.DimensionPart().TestFlag(c_DimensionsMatched))
        Adjust(definition, dimension.Index(), previousCounts);
    SetFlag(DefinitionChanged | c_ValidateElements, true);
    definition.SetInstructionChange();
}

// ---------------------------------------------------------------------------
// The dimension part

void XkVariableDefinition::DimensionDefinitions::Allocate(int count)
{
    if (!m_Definitions.empty())
        XK_INVALID_CALL(QStringLiteral("DimensionDefinitions::Allocate"));
    for (int i = 0; i < count; ++i)
        m_Definitions.push_back(std::make_unique<DimensionDefinition>(Whole(), i));
}

bool XkVariableDefinition::DimensionDefinitions::SameStructure(const DimensionDefinitions& other) const
{
    if (m_Definitions.size() != other.m_Definitions.size())
        return false;
    for (size_t i = 0; i < m_Definitions.size(); ++i)
        if (!m_Definitions[i]->SameStructure(*other.m_Definitions[i]))
            return false;
    return true;
}

QString XkVariableDefinition::DimensionDefinitions::SubscriptText(const XkLocaleInfo& language) const
{
    const XkModel* model = Model();
    const auto nameOf = [&](const XkNamedObject* object) -> QString {
        if (!object)
            return QStringLiteral("*");
        if (model)
            return model->SymbolTable().PreferredName(object->Names(), language, NameForm).Name().Text();
        return object->Name(language, NameForm);
    };
    QStringList names;
    if (!m_ValueDimensions.IsEmpty()) {
        for (int i = 0; i < m_ValueDimensions.Count(); ++i)
            names.append(nameOf(m_ValueDimensions->At(i).NamedObject()));
    } else {
        for (const std::unique_ptr<DimensionDefinition>& dimension : m_Definitions) {
            const XkNamedObject* object = dimension->IndexVariable();
            if (!object && dimension->NotifiedType())
                object = dimension->NotifiedType()->LeftHandSidePtr();
            names.append(nameOf(object));
        }
    }
    return names.join(language.ListSep());
}

int XkVariableDefinition::DimensionDefinitions::ElementOffsetFromElementOffsets(const QVector<int>& positions) const
{
    if (DimensionDefinitionIsDataVariable(Owner()))
        return 0;
    int offset = 0;
    if (!m_Definitions.empty()) {
        for (size_t i = 0; i < m_Definitions.size() && int(i) < positions.size(); ++i)
            offset = offset * m_Definitions[i]->ElementDefinitionCount() + positions[int(i)];
        return offset;
    }
    for (int i = 0; !m_ValueDimensions.IsEmpty() && i < m_ValueDimensions.Count() && i < positions.size(); ++i)
        offset = offset * m_ValueDimensions->At(i).Type().Cardinality() + positions[i];
    return offset;
}

XkNamedObject* XkVariableDefinition::DimensionDefinitions::FindIndex(const XkObjectName& name, bool exactOnly) const
{
    for (int pass = 0; pass < (exactOnly ? 1 : 2); ++pass)
        for (const std::unique_ptr<DimensionDefinition>& dimension : m_Definitions) {
            XkNamedObject* object = dimension->IndexVariable();
            if (!object)
                continue;
            for (const XkObjectNameAndForm& entry : object->Names()) {
                const bool match = pass == 0 ? entry.Name() == name : entry.Name().Text() == name.Text();
                if (match)
                    return object;
            }
        }
    return nullptr;
}

void XkVariableDefinition::DimensionDefinitions::FindIndices(
    const QString& text, QList<QPair<XkNamedObject*, int>>& found) const
{
    for (const std::unique_ptr<DimensionDefinition>& dimension : m_Definitions) {
        XkNamedObject* object = dimension->IndexVariable();
        if (!object)
            continue;
        for (int i = 0; i < object->Names().size(); ++i)
            if (object->Names().at(i).Name().Text() == text)
                found.append({ object, i });
    }
}

int XkVariableDefinition::DimensionDefinitions::CorrespondingElementDefinitionCount() const
{
    if (DimensionDefinitionIsDataVariable(Owner()))
        return 1;
    int count = 1;
    for (const std::unique_ptr<DimensionDefinition>& dimension : m_Definitions)
        count *= dimension->ElementDefinitionCount();
    return count;
}

void XkVariableDefinition::DimensionDefinitions::Clear(XkUndoManager& manager)
{
    for (auto it = m_Definitions.rbegin(); it != m_Definitions.rend(); ++it)
        (*it)->DestroyNamedIndex(manager);
    m_Definitions.clear();
}

void XkVariableDefinition::DimensionDefinitions::CompileElements(XkVariableDefinition& definition)
{
    for (const std::unique_ptr<DimensionDefinition>& dimension : m_Definitions) {
        if (dimension->IsDirty())
            SetFlag(c_ValidateDimensions, true);
        else
            dimension->Compile(definition);
    }
}

void XkVariableDefinition::DimensionDefinitions::ValidateElements(XkVariableDefinition& definition)
{
    const bool data = DimensionDefinitionIsDataVariable(Owner());
    QVector<XkDimension> list;
    bool complete = true;
    for (const std::unique_ptr<DimensionDefinition>& dimension : m_Definitions) {
        if (!dimension->NotifiedType()) {
            complete = false;
            break;
        }
        list.append(
            XkDimension(*dimension->NotifiedType(), dimension->IndexVariable(), dimension->Kind() == DimSparse));
    }
    bool valid = false;
    if (complete) {
        XkDimensions dims(list);
        const TypeDefinition& typePart = definition.TypePart();
        const bool staged = !list.isEmpty() && dims->IsStaged();
        if (staged && !typePart.IsDirty() && typePart.HasTokens() && typePart.ValueType()
            && typePart.ValueType()->Family() != RealFamily) {
            definition.AddErrorInfo(XkDefinitionErrorInfo(&definition,
                QCoreApplication::translate("exception", "Staged dimensions require real type"),
                XkSourceLocation(definition.GetTokens().List()), quint32(0x1110000), -1));
        } else {
            // Keys that undo or redo brought back belong to the dimensions
            // being restored, also when the type they were inserted under
            // (the one being left) cannot hold them.
            const bool replayedKeys = !m_ValueDimensions.IsEmpty() && !dims.IsEmpty()
                && !DimensionDefinitionNormalMode(Model()) && m_ValueDimensions->SparseDimensionCount() > 0
                && m_ValueDimensions->SparsePositions() == dims->SparsePositions();
            if (!m_ValueDimensions.IsEmpty() && !dims.IsEmpty()
                && (replayedKeys || m_ValueDimensions->HasCompatibleSparseDims(*dims))
                && !m_ValueDimensions->Offsets().IsNull())
                dims.Unshared().AddUsedSparseKeys(m_ValueDimensions->Offsets());
            const bool wasStaged = TestFlag(c_Staged);
            definition.SetValueDimensions(dims, !data);
            if (definition.Flows()) {
                if (!wasStaged && staged) {
                    definition.SetPropertyBits(definition.PropertyBits() | c_StagedOrHistory);
                    definition.SetFlag(DefinitionChanged, true);
                } else if (wasStaged && !staged) {
                    definition.PotentialDefinitionPropertyChange();
                }
            }
            SetFlag(c_Staged, staged);
            valid = true;
        }
    }
    if (!valid) {
        SetFlag(c_Staged, false);
        // Removing the stored keys with their undo record is the sparse
        // commands' work; here the dimensions go.
        definition.ClearValueDimensions();
    }
    SetFlag(c_ValidateDimensions, false);
    if (definition.HasValueDimensions())
        RemoveErrorInfo();
}

void XkVariableDefinition::DimensionDefinitions::ContractDimension(int dimension, int first, int count)
{
    if (m_ValueDimensions.IsEmpty())
        return;
    m_ValueDimensions.Unshared().ContractDimension(unsigned(dimension), unsigned(first), unsigned(count));
}

void XkVariableDefinition::DimensionDefinitions::ExpandDimension(int dimension, int first, int count)
{
    if (m_ValueDimensions.IsEmpty())
        return;
    m_ValueDimensions.Unshared().ExpandDimension(unsigned(dimension), unsigned(first), unsigned(count));
}

void XkVariableDefinition::DimensionDefinitions::ImplicitSinksBecomeDirty()
{
    XkVariableDefinition& whole = Whole();
    whole.BecomeDirty();
    if (m_Definitions.empty())
        return;
    ElementDefinitions::DefinitionVector& elements = whole.ElementPart().Definitions();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        (*it)->BecomeDirty();
}

void XkVariableDefinition::DimensionDefinitions::ImplicitSinksBecomeClean(quint32 reasons)
{
    XkVariableDefinition& whole = Whole();
    if (!m_Definitions.empty()) {
        whole.SetExplicitHistory(m_Definitions.front()->TimeMode() != 0);
        for (std::unique_ptr<ElementDefinition>& element : whole.ElementPart().Definitions())
            if (element->IsDirty())
                element->BecomeClean(reasons);
    }
    if (whole.IsDirty())
        whole.BecomeClean(reasons);
}

void XkVariableDefinition::DimensionDefinitions::VisitImplicitSinks(DefinitionVisitor& visitor, XkDefinition*)
{
    XkVariableDefinition& whole = Whole();
    whole.VisitSinksAndSelf(visitor, this);
    if (m_Definitions.empty())
        return;
    ElementDefinitions::DefinitionVector& elements = whole.ElementPart().Definitions();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        (*it)->VisitSinksAndSelf(visitor, this);
}

void XkVariableDefinition::DimensionDefinitions::VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition*)
{
    XkVariableDefinition& whole = Whole();
    if (m_Definitions.empty() && !whole.ElementPart().TestFlag(c_ElementWise))
        whole.ElementPart().VisitSourcesAndSelf(visitor, this);
}
