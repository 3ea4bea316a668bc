// Paths of member steps into a set-property document.
#include "foundation/XkPropertyTree.h"

#include "foundation/XkSerializable.h"

#include <QStringList>

namespace {

// The first child with the tag and, when memberId is not empty, that member
// id (a child without one compares as empty).
QDomElement FindMember(const QDomElement& parent, const QString& tag, const QString& memberId)
{
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag)) {
        if (memberId.isEmpty() || child.attribute(XkDeserializer::c_MemberIDTag) == memberId)
            return child;
    }
    return {};
}

} // namespace

XkPropertyTree::XkPropertyTree()
{
    Clear();
}

void XkPropertyTree::Clear()
{
    clear();
    appendChild(createElement(XkSerializable::c_PropertyTag));
}

void XkPropertyTree::Add(const QString& path, const QString& value)
{
    const QStringList steps = path.split(c_PathSep, Qt::SkipEmptyParts);
    // A path without a step names no property.
    if (steps.isEmpty())
        return;
    QDomElement current = documentElement();
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        const QStringList parts = steps.at(i).split(c_IDSep, Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        const QString& tag = parts.first();
        // A step with more than one separator has no member id.
        const QString memberId = parts.size() == 2 ? parts.at(1) : QString();
        QDomElement member = FindMember(current, tag, memberId);
        if (member.isNull()) {
            member = createElement(tag);
            if (!memberId.isEmpty())
                member.setAttribute(XkDeserializer::c_MemberIDTag, memberId);
            current.appendChild(member);
        }
        current = member;
    }
    current.setAttribute(steps.last(), value);
}
