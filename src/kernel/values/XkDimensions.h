// XkDimension and XkDimensions: the dimension list of an array value, shared
// through XkDimensions::RDimensions.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/language/XkToken.h"

#include <QVector>

class XkTokenlist;
class XkType;
class XkValue;

// One dimension: its type (whose elements are the keys) and whether it
// stores only some keys (sparse).
class XkDimension
{
public:
    explicit XkDimension(const XkType& type, bool sparse = false);
    XkDimension(const XkDimension& other);
    XkDimension& operator=(const XkDimension& other);
    ~XkDimension();

    const XkType& Type() const { return *m_Type; }
    bool IsSparse() const { return m_Sparse; }
    // The number of keys: the type's cardinality.
    int KeyCount() const;
    // The number of stored elements along this dimension.
    int CompactElementCount() const;
    // Replaces a type of category locked stages by its AsStages.
    void UnlockStages();

private:
    XkConstPtr<XkType> m_Type;
    bool m_Sparse;
};

// A dimension list; empty when it has no representation or the
// representation holds no dimension.
class XkDimensions
{
public:
    class RDimensions;

    // Receives every stored key of a sparse list: one key element per
    // dimension, and the index of the stored element.
    class KeyVisitor
    {
    public:
        virtual ~KeyVisitor() = default;
        virtual void operator()(const QVector<XkValue>& keyElements, int index) = 0;
    };

    XkDimensions();
    explicit XkDimensions(const QVector<XkDimension>& dimensions);
    XkDimensions(const XkDimensions& other);
    XkDimensions& operator=(const XkDimensions& other);
    ~XkDimensions();

    bool IsEmpty() const;
    int Count() const;
    const RDimensions* Get() const { return m_Rep.Get(); }
    const RDimensions* operator->() const { return m_Rep.Get(); }

private:
    XkConstPtr<RDimensions> m_Rep;
};

class XkDimensions::RDimensions : public XkShared<XkDimensions::RDimensions>
{
public:
    explicit RDimensions(const QVector<XkDimension>& dimensions) : m_Dimensions(dimensions) {}

    int Count() const { return int(m_Dimensions.size()); }
    const XkDimension& At(int i) const { return m_Dimensions.at(i); }
    // The number of stored elements over all dimensions.
    int CompactElementCount() const;
    bool IsSparse() const;
    // One dense dimension whose type is the standard index 1, 2, 3 ...
    bool IsStandardVector() const;
    // Two dense dimensions, both of standard-vector types.
    bool IsStandardMatrix() const;
    // Calls the visitor for every stored key of a sparse list.
    void VisitKeys(KeyVisitor& visitor) const;
    // Each dimension's tokens: the first with the given white space, the
    // others after a list separator without space and with one space.
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, bool asDimensions) const;

private:
    QVector<XkDimension> m_Dimensions;
};
