// The new values of one property edit, collected as a set-property text.
#pragma once

#include <QDomDocument>
#include <QLatin1StringView>
#include <QString>

// A document whose element "_SetProp" holds the values for the edited object
// as attributes, and below it one element per member (named by the member's
// tag, with "_ID" holding its member id when it has one) holding the values
// for that member. Callers turn it into text with toString(1) and give the
// text to a set-property command.
class XkPropertyTree : public QDomDocument
{
public:
    // Separates the steps of a path; the last step is the property name.
    static constexpr QLatin1StringView c_PathSep { "." };
    // Separates a member's tag from its member id inside a step.
    static constexpr QLatin1StringView c_IDSep { "#" };

    XkPropertyTree();

    // Empty again: only the "_SetProp" element.
    void Clear();
    // Records one value under a path such as "Axis#3.Font.Size": the members
    // on the way are found (by tag, and by member id when the step gives
    // one) or created; a value already there for that name is replaced.
    void Add(const QString& path, const QString& value);
};
