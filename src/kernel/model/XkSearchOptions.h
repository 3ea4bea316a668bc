// XkSearchOptions: what the search window asks XkNamedObject::Find for -
// where to look, which kinds of object and whose objects, from when, and in
// which languages their names are compared.
#pragma once

#include <QVector>

class XkLocaleInfo;

struct XkSearchOptions
{
    // Where the search starts; the window offers them as "Current",
    // "Component", "Model", "Scenarios", "All".
    enum Scope : qint32
    {
        CurrentScope = 0,
        ComponentScope = 1,
        ModelScope = 2,
        ScenariosScope = 3,
        AllScope = 4,
    };

    qint32 scope = CurrentScope;
    // The name must equal the text rather than contain it.
    bool wholeNameOnly = false;
    // Predefined objects may match too.
    bool includePredefined = false;
    // Descend into clones and templates.
    bool searchInsideClones = false;
    bool searchInsideTemplates = false;
    // Bit k admits objects of kind k (XkNamedObject::ObjectKind).
    quint32 kinds = 0xFFFFFFFFu;
    // The kinds of variable that may match.
    bool stocks = true;
    bool flows = true;
    bool auxiliaries = true;
    bool constants = true;
    // The kinds of component that may match.
    bool originals = true;
    bool clones = true;
    bool templates = true;
    // The languages whose names are compared, in order.
    QVector<const XkLocaleInfo*> languages;
    // Stamps, seconds since 1970-01-01 UTC; both bounds are inclusive.
    quint32 createdAfter = 0;
    quint32 modifiedAfter = 0;
    quint32 reviewedAfter = 0;
    quint32 createdBefore = 0xFFFFFFFFu;
    quint32 modifiedBefore = 0xFFFFFFFFu;
    quint32 reviewedBefore = 0xFFFFFFFFu;
    // One entry per user of the model's user list: whose objects may match.
    // A user index beyond the list is not admitted.
    QVector<bool> creators;
    QVector<bool> modifiers;
    QVector<bool> reviewers;

    // Admits every user of a list of the given length.
    void AdmitAllUsers(int userCount);
    // The entry of the user in one of the three lists.
    static bool Admits(const QVector<bool>& users, quint16 user) { return user < users.size() && users.at(user); }
};
