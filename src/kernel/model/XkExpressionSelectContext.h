// XkExpressionSelectContext: the definition (and, in a multi-part
// definition, the part) into which a reference goes when the user picks an
// object, a table cell or header, or a chart axis while editing it. Text()
// writes the reference formatted for that definition.
#pragma once

#include <QString>
#include <QVector>

class XkDefinition;
class XkExpressionSelectInfo;
class XkLocaleInfo;
class XkNameFormat;

class XkExpressionSelectContext
{
public:
    explicit XkExpressionSelectContext(XkDefinition& definition);
    XkExpressionSelectContext(XkDefinition& definition, const QVector<int>& path);

    XkDefinition& Definition() const { return *m_Definition; }
    const QVector<int>& Path() const { return m_Path; }

    // The reference to what was picked; "?" when the pick cannot be
    // referred to from this definition.
    QString Text(const XkExpressionSelectInfo& info, const XkLocaleInfo& language, const XkNameFormat& format) const;

private:
    XkDefinition* m_Definition;
    QVector<int> m_Path;
};
