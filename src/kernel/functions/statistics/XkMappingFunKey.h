// XkKeysEx::MappingFunKey: the key of a displayed statistics or uncertainty
// element, standing for one aggregation family; it selects no value of the
// data but shows the family's name.
#pragma once

#include "kernel/archive/XkKeyEx.h"
#include "kernel/functions/statistics/XkMappingFunFamily.h"

class XkLocaleInfo;
class XkModel;
class XkSymbolTable;

class XkKeysEx::MappingFunKey final : public XkKeyEx
{
public:
    // The family is a static constant; the model outlives the key.
    MappingFunKey(const XkKeyEx::MappingFunFamily& family, XkModel& model)
        : m_Family(family)
        , m_Model(model)
    { }
    const XkKeyEx::MappingFunFamily& Family() const { return m_Family; }
    XkModel& Model() const { return m_Model; }
    XkSymbolTable& SymbolTable() const;
    // The model's current language (English while none is set).
    const XkLocaleInfo& Locale() const;

    bool IsType() const override { return false; }
    const XkType* TypePtr() const override { return nullptr; }
    bool operator==(const XkValue&) const override { return false; }
    unsigned Count() const override { return 1; }
    // A text holding the family's name in the model's current language.
    XkValue operator[](unsigned i) const override;
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context, XkTypeCategory category) const override;

private:
    const XkKeyEx::MappingFunFamily& m_Family;
    XkModel& m_Model;
};
