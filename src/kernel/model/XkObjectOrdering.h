// XkObjectOrdering: the order in which the model browser and the object
// lists of dialogs show named objects.
#pragma once

#include <QList>

class XkNamedObject;

// XkNamedObject::Compare answers for one pair and is not a strict weak order
// (a list element equals a variable, the variable equals the next element,
// yet the two elements differ), so it must not drive a sort. The list is
// sorted instead by one key every object has: the rank ("globals", "model",
// everything else, diagrams), then, among the rest, the objects without a
// list position before the list elements and list subrange types ordered by
// position. The sort is stable: objects with equal keys keep their order.
class XkObjectOrdering
{
public:
    static void Sort(QList<XkNamedObject*>& objects, bool ascending);

    // The key of one object; smaller keys come first when ascending.
    struct Key
    {
        int rank = 0; // 0 "globals", 1 "model", 2 the rest, 3 diagrams
        bool positioned = false;
        int position = 0; // an enumeration code
        auto operator<=>(const Key&) const = default;
    };
    static Key KeyOf(const XkNamedObject& object);

    // The position of a list element, or the first element of a list
    // subrange type; false for any other object.
    static bool ListPosition(const XkNamedObject& object, int& position);
};
