// A fixture for the array functions: an expression model with vectors and
// matrices over integer ranges and named lists, compiled from text and run
// through a runtime context.
#pragma once

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/typedefs/XkListTypeTestSupport.h"
#include "kernel/values/XkArrayValue.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class XkArrayFunctionsTest : public ::testing::Test
{
protected:
    ~XkArrayFunctionsTest() override
    {
        // Tokens, the definition, variables and named types refer to the
        // lists' elements: they go before them.
        t.tokens.clear();
        t.m.model.ErrorInfo().Clear();
        t.owner.reset();
        t.variables.clear();
        t.types.clear();
        m_Lists.clear();
        while (!m_ListNodes.empty())
            m_ListNodes.pop_back();
    }

    // The integer type first, first + 1, ... of count elements.
    static XkConstPtr<XkType> Range(int first, int count)
    {
        return XkConstPtr<XkType>(new XkIntegerType(XkInteger(first), XkInteger(1), XkInteger(count)));
    }

    // A named list type of the elements (names in English).
    XkConstPtr<XkType> List(const QString& name, const QStringList& elements)
    {
        XkListTestNode* top = ListNode(XkNamedObject::TypeObject, t.m.globals, name);
        XkPtr<XkElementListType> list(new XkElementListType(top));
        for (const QString& element : elements)
            list->EditElements().Append(*ListNode(XkNamedObject::ElementObject, top, element));
        m_Lists.push_back(list);
        XkConstPtr<XkType> type(list.Get());
        t.Type(name, type);
        return type;
    }

    // A value over the dimensions' types holding the elements in storage
    // order; T the element kind.
    template <class T>
    static XkValue Array(const QVector<XkConstPtr<XkType>>& keys, const XkType& elements, const std::vector<T>& values)
    {
        QVector<XkDimension> dimensions;
        for (const XkConstPtr<XkType>& key : keys)
            dimensions.append(XkDimension(*key));
        XkValue value(new XkArrayValue<T>(elements, XkDimensions(dimensions)));
        T* storage = static_cast<T*>(value->AddressCompact());
        for (size_t i = 0; i < values.size() && i < size_t(value->CompactElementCount()); ++i)
            storage[i] = values[i];
        return value;
    }
    template <class T> XkNamedVariable& Vector(const QString& name, const XkConstPtr<XkType>& keys, const XkType& elements,
        const std::vector<T>& values)
    {
        return t.Variable(name, Array<T>({ keys }, elements, values));
    }

    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }

    // The elements of the call's value after its code ran (the folded value
    // for a constant); T the element kind.
    template <class T> std::vector<T> Run(const QString& text)
    {
        XkFunction::Parameter node;
        try {
            node = Compile(text);
        } catch (const XkCompilerException& error) {
            ADD_FAILURE() << text.toStdString() << ": " << error.Message().toStdString();
            return {};
        }
        const XkValue& value = node->Value();
        std::vector<T> elements(size_t(value->CompactElementCount()));
        if (node->IsConstant()) {
            const T* folded = static_cast<const T*>(value->AddressCompact());
            elements.assign(folded, folded + elements.size());
            return elements;
        }
        node->AddReturn();
        context.Execute(&t.Definition(), elements.data(), node->Code());
        return elements;
    }
    template <class T> T RunScalar(const QString& text)
    {
        const std::vector<T> elements = Run<T>(text);
        EXPECT_EQ(elements.size(), 1u) << text.toStdString();
        return elements.empty() ? T() : elements[0];
    }

    QStringList Warnings()
    {
        QStringList messages;
        if (const XkNamedObjectErrorInfo* records = t.m.model.ErrorInfo().Find(t.owner.get())) {
            for (const auto& [definition, record] : *records)
                messages.append(record.Message());
        }
        return messages;
    }

    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };

private:
    XkListTestNode* ListNode(int kind, XkNamedObject* parent, const QString& name)
    {
        m_ListNodes.push_back(std::make_unique<XkListTestNode>(t.m.model, kind, parent, 0));
        m_ListNodes.back()->SetName(t.m.english, name);
        return m_ListNodes.back().get();
    }

    std::vector<std::unique_ptr<XkListTestNode>> m_ListNodes;
    std::vector<XkPtr<XkElementListType>> m_Lists;
};
