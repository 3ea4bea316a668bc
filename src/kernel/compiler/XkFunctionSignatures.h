// The signatures of a function: for each accepted way of calling it the
// arguments (name, accepted values, default), the result, the call form
// and which arguments repeat. They feed the signature tips of the equation
// editor; for functions written in the script language they also give the
// argument counts and how each argument is compiled.
#pragma once

#include <QString>
#include <QVector>
#include <cstdint>

class XkLocaleInfo;

namespace XkFunctionSignatures {

// The call form of a signature.
enum PositionType
{
    FunctionPosition = 0, // name(arguments)
    PrefixPosition = 1,
    InfixPosition = 2,
    PostfixPosition = 3,
};

// Binding strength, 1 (weakest) to 11 (a call in function form).
using PrecedenceType = int;
inline constexpr PrecedenceType c_FunctionPrecedence = 11;

// How an argument is passed.
enum ArgKind : unsigned char
{
    ScalarArg = 0,
    ArrayArg = 1,
    ReferenceArg = 2, // an object or a type
};

// A set of argument kinds, bit k standing for kind k.
class ArgKinds
{
public:
    ArgKinds() = default;
    bool Contains(ArgKind kind) const { return (m_Bits & (1u << kind)) != 0; }
    ArgKinds& operator|=(ArgKind kind)
    {
        m_Bits = static_cast<unsigned char>(m_Bits | (1u << kind));
        return *this;
    }
    unsigned char Bits() const { return m_Bits; }
    bool operator==(const ArgKinds& other) const = default;

private:
    unsigned char m_Bits = 0;
};

// What an argument or a result is.
enum ValueKind : int32_t
{
    AnyKind = 0,
    PointKind = 1,
    NormalKind = 2,
    TypeKind = 26,
    LastKind = 40,
};
enum ValueShape : int32_t
{
    ScalarShape = 0,
    ArrayShape = 13,
    ReferenceShape = 14,
    LastShape = 14,
};

struct ValueSpec
{
    int32_t kind = AnyKind;
    int32_t shape = ScalarShape;

    ArgKind PassBy() const;
    // "shape:kind", or the one of them that has a text.
    QString AsText(const XkLocaleInfo& locale) const;
};

// Codes of argument names and default texts (0 to 162): 0 none, 1 optional
// without a stated default, 2 to 26 default texts, 27 on argument names.
using NameSpec = int32_t;
inline constexpr NameSpec c_NoName = 0;
inline constexpr NameSpec c_OptionalDefault = 1;
inline constexpr NameSpec c_LastNameSpec = 162;

struct Argument
{
    NameSpec nameCode = c_NoName;
    ValueSpec spec;
    NameSpec defaultCode = c_NoName; // 0 required
    QString nameText; // script functions only
    QString defaultText; // script functions only

    // The text of a name or default code; "" for codes without one.
    static QString AsText(const XkLocaleInfo& locale, NameSpec code);
    // The argument at a position of a call (from 0): its name with every "#"
    // made the position plus one, and with withSpec the values it accepts
    // and default.
    QString AsText(const XkLocaleInfo& locale, int index, bool withSpec) const;
};

struct Signature
{
    ValueSpec result;
    QVector<Argument> arguments;
    PositionType position = FunctionPosition;
    PrecedenceType precedence = c_FunctionPrecedence;
    int32_t associativity = 0;
    // The first argument of the group that repeats after the listed ones;
    // -1 when nothing repeats.
    int32_t repeatIndex = -1;

    unsigned MinParCount() const;
    unsigned MaxParCount() const;
    // The listed argument that actual argument j stands for.
    int ListedIndex(int j) const;
    // ORs into flags[j] the kind this signature passes actual argument j by,
    // when the signature fits a call of flags.size() arguments.
    void PassBy(QVector<ArgKinds>& flags) const;
};

class Signatures : public QVector<Signature>
{
public:
    void PassBy(QVector<ArgKinds>& flags) const;
};

} // namespace XkFunctionSignatures
