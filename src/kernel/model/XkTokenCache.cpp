// XkTokenCache: the slots' objects and the cache's creation and release.
#include "kernel/model/XkTokenCache.h"

#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkSymbolTable.h"

namespace {
constexpr XkTokenCache::ObjectKind c_CacheWord = XkTokenCache::ReservedWord;
constexpr XkTokenCache::ObjectKind c_CacheFunction = XkTokenCache::BuiltInFunction;
constexpr XkTokenCache::ObjectKind c_CacheType = XkTokenCache::BuiltInType;
constexpr XkTokenCache::ObjectKind c_CacheVariable = XkTokenCache::BuiltInVariable;
} // namespace

const XkTokenCache::SlotObject XkTokenCache::c_Objects[c_SlotCount] = {
    // 0 to 9: separators and brackets.
    { c_CacheWord, XkKeywordIds::Bar },
    { c_CacheWord, XkKeywordIds::Row },
    { c_CacheWord, XkKeywordIds::Key },
    { c_CacheWord, XkKeywordIds::ListSep },
    { c_CacheWord, XkKeywordIds::LeftPar },
    { c_CacheWord, XkKeywordIds::RightPar },
    { c_CacheWord, XkKeywordIds::LeftBrace },
    { c_CacheWord, XkKeywordIds::RightBrace },
    { c_CacheWord, XkKeywordIds::LeftBracket },
    { c_CacheWord, XkKeywordIds::RightBracket },
    // 10 to 24: words of types and prologs.
    { c_CacheWord, XkKeywordIds::To },
    { c_CacheWord, XkKeywordIds::Step },
    { c_CacheWord, XkKeywordIds::Intervals },
    { c_CacheWord, XkKeywordIds::Fixpoints },
    { c_CacheWord, XkKeywordIds::Stages },
    { c_CacheWord, XkKeywordIds::Locked },
    { c_CacheWord, XkKeywordIds::Mutable },
    { c_CacheWord, XkKeywordIds::Template },
    { c_CacheWord, XkKeywordIds::FunctionWord },
    { c_CacheWord, XkKeywordIds::Optional },
    { c_CacheWord, XkKeywordIds::In },
    { c_CacheWord, XkKeywordIds::Colon },
    { c_CacheWord, XkKeywordIds::Return },
    { c_CacheWord, XkKeywordIds::Out },
    { c_CacheWord, XkKeywordIds::Grid },
    // 25: "@".
    { c_CacheFunction, 2 },
    // 26 to 36.
    { c_CacheWord, XkKeywordIds::As },
    { c_CacheWord, XkKeywordIds::Clone },
    { c_CacheWord, XkKeywordIds::Original },
    { c_CacheWord, XkKeywordIds::Inflow },
    { c_CacheWord, XkKeywordIds::Outflow },
    { c_CacheWord, XkKeywordIds::Additive },
    { c_CacheWord, XkKeywordIds::Linear },
    { c_CacheWord, XkKeywordIds::Subset },
    { c_CacheWord, XkKeywordIds::Flow },
    { c_CacheWord, XkKeywordIds::Stock },
    { c_CacheWord, XkKeywordIds::Default },
    // 37: "dimension".
    { c_CacheFunction, 282 },
    // 38 to 43: mixed, integer, real, text, logical, error.
    { c_CacheType, 0 },
    { c_CacheType, 1 },
    { c_CacheType, 2 },
    { c_CacheType, 3 },
    { c_CacheType, 4 },
    { c_CacheType, 11 },
    // 44 to 52: + ^ - * / ! empty infinity indefinite.
    { c_CacheFunction, 28 },
    { c_CacheFunction, 37 },
    { c_CacheFunction, 29 },
    { c_CacheFunction, 30 },
    { c_CacheFunction, 31 },
    { c_CacheFunction, 58 },
    { c_CacheFunction, 154 },
    { c_CacheFunction, 155 },
    { c_CacheFunction, 156 },
    // 53 to 63: false, true and the error constants.
    { c_CacheVariable, 9 },
    { c_CacheVariable, 10 },
    { c_CacheVariable, 0 },
    { c_CacheVariable, 1 },
    { c_CacheVariable, 2 },
    { c_CacheVariable, 3 },
    { c_CacheVariable, 4 },
    { c_CacheVariable, 5 },
    { c_CacheVariable, 6 },
    { c_CacheVariable, 7 },
    { c_CacheVariable, 8 },
    // 64, 65: "=", "<=".
    { c_CacheFunction, 114 },
    { c_CacheFunction, 117 },
    // 66, 67: "==", "?".
    { c_CacheWord, XkKeywordIds::Identical },
    { c_CacheWord, XkKeywordIds::Question },
    // 68 to 72: the if form.
    { c_CacheFunction, 123 },
    { c_CacheWord, XkKeywordIds::Then },
    { c_CacheWord, XkKeywordIds::Else },
    { c_CacheWord, XkKeywordIds::Except },
    { c_CacheWord, XkKeywordIds::Endif },
    // 73, 74: "date" and the time function.
    { c_CacheFunction, 163 },
    { c_CacheFunction, 164 },
    // 75 to 83: history and redefinition words.
    { c_CacheWord, XkKeywordIds::ImplicitTime },
    { c_CacheWord, XkKeywordIds::BackHistory },
    { c_CacheWord, XkKeywordIds::ForwardHistory },
    { c_CacheWord, XkKeywordIds::DiscreteHistory },
    { c_CacheWord, XkKeywordIds::Mutated },
    { c_CacheWord, XkKeywordIds::Extra },
    { c_CacheWord, XkKeywordIds::Redefine },
    { c_CacheWord, XkKeywordIds::Redim },
    { c_CacheWord, XkKeywordIds::Data },
    // 84: "level".
    { c_CacheFunction, 397 },
};

XkTokenCache::XkTokenCache(const XkSymbolTable& table)
{
    for (int slot = 0; slot < c_SlotCount; ++slot) {
        const SlotObject& entry = c_Objects[slot];
        const XkNamedObject* object = nullptr;
        switch (entry.kind) {
        case ReservedWord:
            object = table.PredefinedKeyword(entry.id);
            break;
        case BuiltInFunction:
            object = table.PredefinedFunction(entry.id);
            break;
        case BuiltInType:
            object = table.PredefinedType(entry.id);
            break;
        case BuiltInVariable:
            object = table.PredefinedVariable(entry.id);
            break;
        }
        if (object)
            m_Slots[slot] = new XkToken::RToken(XkToken::NameToken, QByteArray(), static_cast<const void*>(object));
    }
}

XkTokenCache::~XkTokenCache()
{
    for (int slot = c_SlotCount - 1; slot >= 0; --slot)
        m_Slots[slot] = nullptr;
}

XkToken XkTokenCache::Token(int slot, const XkToken::WhiteSpaceAndAttrib& space) const
{
    XkToken::RToken* representation = At(slot);
    return representation ? XkToken(space, representation) : XkToken();
}

// -- The symbol table's cache -------------------------------------------------------------------

void XkSymbolTable::CreateTokenCache()
{
    if (!m_TokenCache)
        m_TokenCache = std::make_unique<XkTokenCache>(*this);
}

void XkSymbolTable::DestroyTokenCache()
{
    m_TokenCache.reset();
}

void XkSymbolTable::SetFunctionObjects()
{
    enum Kind
    {
        Variable,
        Type,
        Unit,
        Keyword
    };
    // The object, by kind and predefined id, that calls the function.
    static constexpr struct
    {
        Kind kind;
        int objectId;
        int functionId;
    } c_Links[] = {
        { Variable, 15, 164 }, // time
        { Type, 1, 43 }, // integer
        { Type, 2, 44 }, // real
        { Type, 0, 398 }, // mixed
        { Type, 3, 363 }, // text
        { Unit, 6, 157 }, // year
        { Unit, 20, 158 }, // month
        { Unit, 15, 159 }, // day
        { Unit, 14, 160 }, // hour
        { Unit, 13, 161 }, // minute
        { Unit, 1, 162 }, // second
        { Unit, 38, 76 }, // radian
        { Unit, 25, 75 }, // degree
        { Unit, 26, 77 }, // grad
        { Keyword, 22, 19 }, // step
        { Keyword, 15, 360 }, // unit
        { Keyword, 14, 361 }, // type
    };
    for (const auto& link : c_Links) {
        XkNamedObject* function = PredefinedFunction(link.functionId);
        XkNamedObject* object = nullptr;
        switch (link.kind) {
        case Variable:
            object = m_Variables.value(link.objectId);
            break;
        case Type:
            object = m_Types.value(link.objectId);
            break;
        case Unit:
            object = m_Units.value(link.objectId);
            break;
        case Keyword:
            object = m_Keywords.value(link.objectId);
            break;
        }
        // A model made without its full set of predefined objects lacks some.
        if (function && object)
            object->SetFunctionObject(*function);
    }
}
