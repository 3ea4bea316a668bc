// XkScriptArguments: the arguments and the result of a call of a script
// function as its compiler function sees them, and the catalogues of
// predefined units and types.
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <exception>
#include <memory>

class XkScriptArgument;
class XkScriptArguments;
class XkSymbolTable;

// The compile of one call: where it stands, its result, and the compile
// error a member raised. Argument objects keep it by a shared handle and
// are detached when the compile ends, so that a script that keeps one in a
// global gets a script error on later use and nothing dangles.
class XkScriptCompileContext
{
public:
    XkScriptCompileContext(QJSEngine& engine, XkFunction::ExpressionDimensions& dims, XkDefinition& definition,
        const XkSourceLocation& location, const XkFunction::Parameter& result);
    ~XkScriptCompileContext();

    bool IsValid() const { return m_Valid; }
    XkFunction::ExpressionDimensions& Dims() const { return *m_Dims; }
    XkDefinition& Definition() const { return *m_Definition; }
    const XkSourceLocation& Location() const { return m_Location; }
    XkFunction::Parameter::RParameter& Result() const { return *m_Result; }
    QJSEngine& Engine() const { return *m_Engine; }

    // A compile error ends the compiler function at once: the engine is
    // interrupted (no script can catch that) and the compile rethrows the
    // error once the call returned.
    void Fail(std::exception_ptr error);
    // Rethrows the recorded compile error, if any.
    void RethrowFailure();
    // Tracks an object made for this compile; End detaches every one still
    // alive.
    void Adopt(XkScriptArgument* argument);
    void Adopt(XkScriptArguments* arguments);
    void End();

private:
    QJSEngine* m_Engine;
    XkFunction::ExpressionDimensions* m_Dims;
    XkDefinition* m_Definition;
    XkSourceLocation m_Location;
    XkPtr<XkFunction::Parameter::RParameter> m_Result;
    bool m_Valid = true;
    std::exception_ptr m_Failure;
    QVector<QPointer<XkScriptArgument>> m_Arguments;
    QVector<QPointer<XkScriptArguments>> m_Lists;
};

class XkScriptArgument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Category category READ category WRITE setCategory)
    Q_PROPERTY(bool isValid READ isValid)
    Q_PROPERTY(bool isValue READ isValue)
    Q_PROPERTY(bool isNamedVariable READ isNamedVariable)
    Q_PROPERTY(bool isNamedIndex READ isNamedIndex)
    Q_PROPERTY(bool isNamedType READ isNamedType)
    Q_PROPERTY(bool isNamedNormalUnit READ isNamedNormalUnit)
    Q_PROPERTY(bool isNamedPointUnit READ isNamedPointUnit)
    Q_PROPERTY(bool isType READ isType)
    Q_PROPERTY(QJSValue value READ getValue WRITE setValue)
    Q_PROPERTY(QJSValue data READ getData WRITE setData)
    Q_PROPERTY(QJSValue type READ getType)
    Q_PROPERTY(QJSValue unit READ getUnit)
    Q_PROPERTY(double length READ getElementCount)
    Q_PROPERTY(bool isConstant READ isConstant WRITE setConstant)
    Q_PROPERTY(bool isVolatile READ isVolatile WRITE setVolatile)
    Q_PROPERTY(bool isStatic READ isStatic)
    Q_PROPERTY(bool isStochastic READ isStochastic)
    Q_PROPERTY(QJSValue dimensions READ getDimensions)
    Q_PROPERTY(bool isReal READ isReal)
    Q_PROPERTY(bool isInteger READ isInteger)
    Q_PROPERTY(bool isLogical READ isLogical)
    Q_PROPERTY(bool isText READ isText)
    Q_PROPERTY(bool isList READ isList)
    Q_PROPERTY(bool isPoint READ isPoint)

public:
    enum Category
    {
        NoArgumentCategory = 0,
        ValueArgument = 1,
        NamedVariableArgument = 2,
        NamedIndexArgument = 3,
        NamedUnitArgument = 4,
        NamedPointUnitArgument = 5,
        NamedTypeArgument = 6,
        TypeArgument = 7,
        ReservedArgument9 = 8,
    };
    Q_ENUM(Category)

    XkScriptArgument(const std::shared_ptr<XkScriptCompileContext>& context,
        const XkPtr<XkFunction::Parameter::RParameter>& parameter);
    // A new argument object for the engine, tracked by the context.
    static QJSValue Construct(const std::shared_ptr<XkScriptCompileContext>& context,
        const XkPtr<XkFunction::Parameter::RParameter>& parameter);
    // Drops the handles: every later use is a script error.
    void Detach();

    Q_INVOKABLE QJSValue match(const QJSValue& Type);
    Q_INVOKABLE QJSValue matchNormal(const QJSValue& Type);
    Q_INVOKABLE QJSValue verifyArray();
    Q_INVOKABLE QJSValue verifyScalar();
    Q_INVOKABLE void throwError(const QString& Message);

    Category category() const;
    void setCategory(Category category);
    bool isValid() const { return IsCategory(-1); }
    bool isValue() const { return IsCategory(ValueArgument); }
    bool isNamedVariable() const { return IsCategory(NamedVariableArgument); }
    bool isNamedIndex() const { return IsCategory(NamedIndexArgument); }
    bool isNamedType() const { return IsCategory(NamedTypeArgument); }
    bool isNamedNormalUnit() const { return IsCategory(NamedUnitArgument); }
    bool isNamedPointUnit() const { return IsCategory(NamedPointUnitArgument); }
    bool isType() const { return IsCategory(TypeArgument); }
    QJSValue getValue() const;
    void setValue(const QJSValue& value);
    QJSValue getData() const;
    void setData(const QJSValue& data);
    QJSValue getType() const;
    QJSValue getUnit() const;
    double getElementCount() const;
    bool isConstant() const;
    void setConstant(bool on);
    bool isVolatile() const;
    void setVolatile(bool on);
    bool isStatic() const;
    bool isStochastic() const;
    QJSValue getDimensions() const;
    bool isReal() const { return isFamily(RealFamily); }
    bool isInteger() const { return isFamily(IntegerFamily); }
    bool isLogical() const { return isFamily(LogicalFamily); }
    bool isText() const { return isFamily(StringFamily); }
    bool isList() const { return isFamily(EnumerationFamily); }
    bool isPoint() const;

    // Native members.
    bool isFamily(XkTypeFamily family) const;
    // The argument's type by its category (null when it has none), and its
    // unit (false when it has none).
    XkConstPtr<XkType> TypePtr() const;
    bool HasUnit(XkUnit& unit) const;
    bool hasType() const { return TypePtr().Get() != nullptr; }
    bool hasUnit() const;
    bool hasValue() const;

private:
    // False (after raising "Argument is no longer valid" under the label)
    // once the compile has ended.
    bool Alive(const char* label) const;
    bool IsCategory(int category) const;
    // Runs a compiler step; a compile error ends the compiler function.
    template <class Step> void CompileStep(Step step);
    const XkType* TypeOfArgumentOrType(const QJSValue& value) const;

    std::shared_ptr<XkScriptCompileContext> m_Context;
    XkPtr<XkFunction::Parameter::RParameter> m_Parameter;
};

class XkScriptArguments : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 length READ length)
    Q_PROPERTY(QJSValue units READ units)
    Q_PROPERTY(QJSValue types READ types)

public:
    XkScriptArguments(const std::shared_ptr<XkScriptCompileContext>& context, const XkFunction::Parameters& parameters);
    static QJSValue Construct(
        const std::shared_ptr<XkScriptCompileContext>& context, const XkFunction::Parameters& parameters);
    void Detach();

    Q_INVOKABLE QJSValue createDimensions() const;
    Q_INVOKABLE QJSValue at(const QJSValue& Index) const;

    quint32 length() const;
    QJSValue units() const;
    QJSValue types() const;

private:
    bool Alive(const char* label) const;
    XkSymbolTable* SymbolTable() const;

    std::shared_ptr<XkScriptCompileContext> m_Context;
    XkFunction::Parameters m_Parameters;
};

// The predefined units: each read makes a new unit object.
class XkScriptUnits : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJSValue m READ m)
    Q_PROPERTY(QJSValue s READ s)
    Q_PROPERTY(QJSValue kg READ kg)
    Q_PROPERTY(QJSValue A READ A)
    Q_PROPERTY(QJSValue K READ K)
    Q_PROPERTY(QJSValue Cd READ Cd)
    Q_PROPERTY(QJSValue year READ year)
    Q_PROPERTY(QJSValue percent READ percent)
    Q_PROPERTY(QJSValue permille READ permille)
    Q_PROPERTY(QJSValue USD READ USD)
    Q_PROPERTY(QJSValue EUR READ EUR)
    Q_PROPERTY(QJSValue mm READ mm)
    Q_PROPERTY(QJSValue cm READ cm)
    Q_PROPERTY(QJSValue dm READ dm)
    Q_PROPERTY(QJSValue km READ km)
    Q_PROPERTY(QJSValue minute READ minute)
    Q_PROPERTY(QJSValue hour READ hour)
    Q_PROPERTY(QJSValue day READ day)
    Q_PROPERTY(QJSValue week READ week)
    Q_PROPERTY(QJSValue g READ g)
    Q_PROPERTY(QJSValue C READ C)
    Q_PROPERTY(QJSValue F READ F)
    Q_PROPERTY(QJSValue month READ month)
    Q_PROPERTY(QJSValue pt_s READ pt_s)
    Q_PROPERTY(QJSValue pt_K READ pt_K)
    Q_PROPERTY(QJSValue pt_year READ pt_year)
    Q_PROPERTY(QJSValue pt_minute READ pt_minute)
    Q_PROPERTY(QJSValue pt_hour READ pt_hour)
    Q_PROPERTY(QJSValue pt_day READ pt_day)
    Q_PROPERTY(QJSValue pt_week READ pt_week)
    Q_PROPERTY(QJSValue pt_C READ pt_C)
    Q_PROPERTY(QJSValue pt_F READ pt_F)
    Q_PROPERTY(QJSValue pt_month READ pt_month)
    Q_PROPERTY(QJSValue pt_ds1900 READ pt_ds1900)
    Q_PROPERTY(QJSValue pt_ds1904 READ pt_ds1904)

public:
    XkScriptUnits(QJSEngine& engine, const XkSymbolTable& table);
    QJSValue getNormalUnit(int id) const;
    QJSValue getPointUnit(int id) const;

    QJSValue m() const { return getNormalUnit(0); }
    QJSValue s() const { return getNormalUnit(1); }
    QJSValue kg() const { return getNormalUnit(2); }
    QJSValue A() const { return getNormalUnit(3); }
    QJSValue K() const { return getNormalUnit(4); }
    QJSValue Cd() const { return getNormalUnit(5); }
    QJSValue year() const { return getNormalUnit(6); }
    QJSValue percent() const { return getNormalUnit(7); }
    QJSValue permille() const { return getNormalUnit(8); }
    QJSValue USD() const { return getNormalUnit(21); }
    QJSValue EUR() const { return getNormalUnit(22); }
    QJSValue mm() const { return getNormalUnit(9); }
    QJSValue cm() const { return getNormalUnit(10); }
    QJSValue dm() const { return getNormalUnit(11); }
    QJSValue km() const { return getNormalUnit(12); }
    QJSValue minute() const { return getNormalUnit(13); }
    QJSValue hour() const { return getNormalUnit(14); }
    QJSValue day() const { return getNormalUnit(15); }
    QJSValue week() const { return getNormalUnit(16); }
    QJSValue g() const { return getNormalUnit(17); }
    QJSValue C() const { return getNormalUnit(18); }
    QJSValue F() const { return getNormalUnit(19); }
    QJSValue month() const { return getNormalUnit(20); }
    QJSValue pt_s() const { return getPointUnit(1); }
    QJSValue pt_K() const { return getPointUnit(4); }
    QJSValue pt_year() const { return getPointUnit(6); }
    QJSValue pt_minute() const { return getPointUnit(13); }
    QJSValue pt_hour() const { return getPointUnit(14); }
    QJSValue pt_day() const { return getPointUnit(15); }
    QJSValue pt_week() const { return getPointUnit(16); }
    QJSValue pt_C() const { return getPointUnit(18); }
    QJSValue pt_F() const { return getPointUnit(19); }
    QJSValue pt_month() const { return getPointUnit(20); }
    QJSValue pt_ds1900() const { return getPointUnit(23); }
    QJSValue pt_ds1904() const { return getPointUnit(24); }

private:
    XkUnit Predefined(int id) const;

    QJSEngine* m_Engine;
    const XkSymbolTable* m_Table;
};

// The predefined types, and real types made to measure.
class XkScriptTypes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJSValue mixed READ mixed)
    Q_PROPERTY(QJSValue integer READ integer)
    Q_PROPERTY(QJSValue real READ real)
    Q_PROPERTY(QJSValue text READ text)
    Q_PROPERTY(QJSValue logical READ logical)
    Q_PROPERTY(QJSValue daylist READ daylist)
    Q_PROPERTY(QJSValue monthlist READ monthlist)
    Q_PROPERTY(QJSValue quarterlist READ quarterlist)
    Q_PROPERTY(QJSValue baselist READ baselist)
    Q_PROPERTY(QJSValue horizon READ horizon)
    Q_PROPERTY(QJSValue samples READ samples)

public:
    XkScriptTypes(QJSEngine& engine, const XkSymbolTable& table);
    QJSValue getType(int id) const;

    Q_INVOKABLE QJSValue createReal(const QJSValue& Unit) const;
    Q_INVOKABLE QJSValue createReal(const QJSValue& Start, const QJSValue& Stop, const QJSValue& Step) const;
    Q_INVOKABLE QJSValue createReal(
        const QJSValue& Start, const QJSValue& Stop, const QJSValue& Step, bool Intervals) const;

    QJSValue mixed() const { return getType(0); }
    QJSValue integer() const { return getType(1); }
    QJSValue real() const { return getType(2); }
    QJSValue text() const { return getType(3); }
    QJSValue logical() const { return getType(4); }
    QJSValue daylist() const { return getType(6); }
    QJSValue monthlist() const { return getType(5); }
    QJSValue quarterlist() const { return getType(10); }
    QJSValue baselist() const { return getType(7); }
    QJSValue horizon() const { return getType(8); }
    QJSValue samples() const { return getType(9); }

private:
    // Start or Stop as a value: a value object's value (integers as reals),
    // or a plain value's number as a real; null after a script error.
    XkValue Bound(const QJSValue& bound, const char* expected) const;

    QJSEngine* m_Engine;
    const XkSymbolTable* m_Table;
};
