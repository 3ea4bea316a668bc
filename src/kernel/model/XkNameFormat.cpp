// XkNameFormat: constructors, three-valued codes and the shared presets.
#include "kernel/model/XkNameFormat.h"

XkNameFormat::XkNameFormat(
    XkLogical languagePrefix, XkLogical path, bool definitionUse, bool quoting, XkLogical shortForm, bool plural)
{
    SetLanguagePrefix(languagePrefix);
    SetPath(path);
    SetDefinitionUse(definitionUse);
    SetQuoting(quoting);
    SetShortForm(shortForm);
    SetPlural(plural);
}

XkNameFormat::XkNameFormat(XkLogical languagePrefix, XkLogical path, bool definitionUse, bool quoting, XkNameForm form)
    : XkNameFormat(languagePrefix, path, definitionUse, quoting, (int(form) & 1) ? XkLogical::True : XkLogical::False,
        (int(form) & 2) != 0)
{ }

XkNameForm XkNameFormat::Form() const
{
    return XkCreateNameForm(ShortForm() != 1, Plural());
}

int XkNameFormat::Log2Int(const XkLogical& value)
{
    const quint32 code = quint32(int(value));
    if (code < 2)
        return int(code);
    return int(value) == int(XkLogical::Empty) ? 3 : 2;
}

XkLogical XkNameFormat::Int2Log(int code)
{
    static constexpr XkLogical c_Values[4]
        = { XkLogical::False, XkLogical::True, XkLogical::Indefinite, XkLogical::Empty };
    Q_ASSERT(code >= 0 && code < 4);
    return c_Values[code];
}

XkNameForm XkCreateNameForm(bool longForm, bool plural)
{
    static constexpr XkNameForm c_Forms[2][2]
        = { { ShortNameForm, NameForm }, { ShortPluralNameForm, PluralNameForm } };
    return c_Forms[plural][longForm];
}

namespace {
constexpr XkLogical c_Auto = XkLogical::Indefinite;
constexpr XkLogical c_No = XkLogical::False;
} // namespace

// Function-local statics: built on first use, once, thread-safe.
const XkNameFormat& XkNameFormat::InputDefinitionFormat()
{
    static const XkNameFormat format(c_Auto, c_Auto, true, true, c_Auto, false);
    return format;
}

const XkNameFormat& XkNameFormat::DisplayDefinitionFormat()
{
    static const XkNameFormat format(c_No, c_No, true, false, c_Auto, false);
    return format;
}

const XkNameFormat& XkNameFormat::DisplayValueFormat()
{
    static const XkNameFormat format(c_No, c_No, false, false, c_Auto, false);
    return format;
}

const XkNameFormat& XkNameFormat::InputValueFormat()
{
    static const XkNameFormat format(c_Auto, c_Auto, false, true, c_Auto, false);
    return format;
}

const XkNameFormat& XkNameFormat::DisplayNameFormat()
{
    static const XkNameFormat format(c_Auto, c_Auto, false, false, c_Auto, false);
    return format;
}

const XkNameFormat& XkNameFormat::InputNameFormat()
{
    static const XkNameFormat format(c_Auto, c_No, false, true, c_Auto, false);
    return format;
}

const XkNameFormat& XkNameFormat::NameFormat()
{
    static const XkNameFormat format(c_Auto, c_Auto, false, false, c_Auto, false);
    return format;
}

const XkNameFormat& XkNameFormat::ShortNameFormat()
{
    static const XkNameFormat format(c_Auto, c_Auto, false, false, ShortNameForm);
    return format;
}

const XkNameFormat& XkNameFormat::PluralNameFormat()
{
    static const XkNameFormat format(c_Auto, c_Auto, false, false, PluralNameForm);
    return format;
}

const XkNameFormat& XkNameFormat::ShortPluralNameFormat()
{
    static const XkNameFormat format(c_Auto, c_Auto, false, false, ShortPluralNameForm);
    return format;
}
