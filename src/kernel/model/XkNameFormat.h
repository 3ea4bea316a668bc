// XkNameFormat: one packed word of settings for how names and values are written.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/model/XkObjectName.h"

#include <QtGlobal>

// The word's bits:
//   0-3   language prefix  three-valued code: 0 no, 1 yes, 2 or 3 automatic
//   4-7   path             three-valued code: 0 name alone, 1 always, 2 or 3 as needed
//   8-11  short form       three-valued code: 0 long, 1 short, 2 or 3 automatic
//   12-15 scope type       (ScopeType) how ambiguity is judged
//   16    plural
//   17    definition use   text constants go between the language's quotes
//   18    quoting          the text is parsed again (the input formats)
//   19    special values omit their type cast
//   20    relative path    paths written as "." plus one "." per level climbed
// A three-valued setting is given as an XkLogical and stored as 0 false,
// 1 true, 2 indefinite, 3 empty; every reader treats 2 and 3 alike.
class XkNameFormat
{
public:
    enum ScopeType
    {
        ModelScope = 0, // the whole model, as seen from the context objects
        SiblingScope = 1, // the parent is the scope; no path is written
        ListScope = 2, // within the list ancestor or the first context object
    };

    static constexpr quint32 c_LanguagePrefixMask = 0xF;
    static constexpr quint32 c_PathMask = 0xF0;
    static constexpr quint32 c_ShortFormMask = 0xF00;
    static constexpr quint32 c_ScopeTypeMask = 0xF000;
    static constexpr quint32 c_Plural = 0x10000;
    static constexpr quint32 c_DefinitionUse = 0x20000;
    static constexpr quint32 c_Input = 0x40000;
    static constexpr quint32 c_OmitSpecialCast = 0x80000;
    static constexpr quint32 c_RelativePath = 0x100000;

    constexpr XkNameFormat() = default;
    constexpr explicit XkNameFormat(quint32 word)
        : m_Word(word)
    { }
    XkNameFormat(
        XkLogical languagePrefix, XkLogical path, bool definitionUse, bool quoting, XkLogical shortForm, bool plural);
    // Short from bit 0 of the form, plural from bit 1.
    XkNameFormat(XkLogical languagePrefix, XkLogical path, bool definitionUse, bool quoting, XkNameForm form);

    constexpr quint32 Word() const { return m_Word; }

    // The stored three-valued codes (0 to 3).
    constexpr int LanguagePrefix() const { return int(m_Word & c_LanguagePrefixMask); }
    constexpr int Path() const { return int((m_Word & c_PathMask) >> 4); }
    constexpr int ShortForm() const { return int((m_Word & c_ShortFormMask) >> 8); }
    void SetLanguagePrefix(XkLogical value) { SetField(c_LanguagePrefixMask, 0, Log2Int(value)); }
    void SetPath(XkLogical value) { SetField(c_PathMask, 4, Log2Int(value)); }
    void SetShortForm(XkLogical value) { SetField(c_ShortFormMask, 8, Log2Int(value)); }
    // Automatic short form: neither 0 nor 1 (bits 9 to 11 not all clear).
    constexpr bool ShortFormAutomatic() const { return (m_Word & 0xE00) != 0; }

    constexpr ScopeType Scope() const { return ScopeType((m_Word & c_ScopeTypeMask) >> 12); }
    void SetScope(ScopeType scope) { SetField(c_ScopeTypeMask, 12, int(scope)); }
    constexpr bool Plural() const { return (m_Word & c_Plural) != 0; }
    void SetPlural(bool on) { SetBit(c_Plural, on); }
    constexpr bool DefinitionUse() const { return (m_Word & c_DefinitionUse) != 0; }
    void SetDefinitionUse(bool on) { SetBit(c_DefinitionUse, on); }
    constexpr bool Quoting() const { return (m_Word & c_Input) != 0; }
    void SetQuoting(bool on) { SetBit(c_Input, on); }
    constexpr bool IsInputFormat() const { return (m_Word & c_Input) != 0; }
    constexpr bool OmitsSpecialCast() const { return (m_Word & c_OmitSpecialCast) != 0; }
    void SetOmitSpecialCast(bool on) { SetBit(c_OmitSpecialCast, on); }
    constexpr bool RelativePath() const { return (m_Word & c_RelativePath) != 0; }
    void SetRelativePath(bool on) { SetBit(c_RelativePath, on); }

    // The form the format asks for; an automatic short-form setting that was
    // not completed counts as long.
    XkNameForm Form() const;

    constexpr bool operator==(const XkNameFormat& other) const { return m_Word == other.m_Word; }
    constexpr bool operator!=(const XkNameFormat& other) const { return m_Word != other.m_Word; }

    // false 0 and true 1 give themselves, empty 3, every other value 2.
    static int Log2Int(const XkLogical& value);
    // 0 false, 1 true, 2 indefinite, 3 empty; defined for 0 to 3 only.
    static XkLogical Int2Log(int code);

    // Shared presets, built once and constant for the life of the process.
    static const XkNameFormat& InputDefinitionFormat();
    static const XkNameFormat& DisplayDefinitionFormat();
    static const XkNameFormat& DisplayValueFormat();
    static const XkNameFormat& InputValueFormat();
    static const XkNameFormat& DisplayNameFormat();
    static const XkNameFormat& InputNameFormat();
    static const XkNameFormat& NameFormat();
    static const XkNameFormat& ShortNameFormat();
    static const XkNameFormat& PluralNameFormat();
    static const XkNameFormat& ShortPluralNameFormat();

private:
    void SetBit(quint32 bit, bool on) { m_Word = on ? (m_Word | bit) : (m_Word & ~bit); }
    void SetField(quint32 mask, int shift, int value)
    {
        m_Word = (m_Word & ~mask) | ((quint32(value) << shift) & mask);
    }

    quint32 m_Word = 0;
};

// (long, singular) name; (short, singular) short name; (long, plural)
// plural; (short, plural) short plural.
XkNameForm XkCreateNameForm(bool longForm, bool plural);
